#include "run_sequence.h"

#include "mo_units.h"
#include "twostate/bldsoc.h"
#include "twostate/checks.h"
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
#include "vantor/records.h"
#include "vantor/spin_orbit_integrals.h"
#include "vantor/writout.h"

namespace {

void apply_settings(const TwoStateSettings& s) {
  vantor::imolecule.icharge = s.charge;
  vantor::imolecule.mult1 = s.mult1;
  vantor::imolecule.mult2 = s.mult2;
  vantor::lmolecule.lamaj1 = s.lamaj1;
  vantor::lmolecule.lamaj2 = s.lamaj2;
  vantor::imolecule.isdisc = s.isdisc;
}

}  // namespace

void run_two_state(const TwoStateSettings& s) {
  using namespace vantor;
  fileio("OPEN PERMANENT FILES");
  copyr();
  getdate();
  initialize();
  apply_settings(s);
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

  connect_two_state_units(s);
  twostate::chkmult();
  twostate::errors();
  twostate::bldsoc();

  getdate();
  fileio("CLOSE ALL FILES");
}
