#include "vantor/main_sequence.h"

#include "vantor/banner.h"
#include "vantor/basis_tables.h"
#include "vantor/boys.h"
#include "vantor/fileio.h"
#include "vantor/initialize.h"
#include "vantor/keywords.h"
#include "vantor/labels.h"
#include "vantor/math_tables.h"
#include "vantor/moment_integrals.h"
#include "vantor/normalisation.h"
#include "vantor/overlap_integrals.h"
#include "vantor/readbas.h"
#include "vantor/readinp.h"
#include "vantor/spin_orbit_integrals.h"
#include "vantor/writout.h"

namespace vantor {

void main_sequence() {
  fileio("OPEN PERMANENT FILES");
  copyr();
  getdate();
  initialize();
  pointer();
  readinp();
  wrthead();
  fileio("OPEN MOS PERMANENT FILES");
  readbas();
  shellop();
  finnel();
  sdist();
  mathcon();
  transc();
  crftable();
  genop();
  writout();
  norgtf();
  norsto();
  orbsym();
  momesym();
  socone();
  bldover();
  moment();
  getdate();
  fileio("CLOSE ALL FILES");
}

}  // namespace vantor
