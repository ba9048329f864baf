/*
 * Calls the steps of a run in one fixed order, grouped into phases. No data passes between the
 * calls themselves, so a step finds its input in what earlier steps left in shared state, and
 * moving a call can break later ones.
 */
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

void start_run() {
  fileio("OPEN PERMANENT FILES");
  copyr();
  getdate();
  initialize();
}

void read_input() {
  pointer();
  readinp();
  wrthead();
  fileio("OPEN MOS PERMANENT FILES");
  readbas();
}

void derive_basis_tables() {
  shellop();
  finnel();
  sdist();
  // mathcon has to come before transc, which builds its coefficients from the factorial table.
  mathcon();
  transc();
  crftable();
  genop();
}

void normalise_basis() {
  norgtf();
  norsto();
  orbsym();
  momesym();
}

void one_electron_integrals() {
  socone();
  bldover();
  moment();
}

void end_run() {
  getdate();
  fileio("CLOSE ALL FILES");
}

void main_sequence() {
  start_run();
  read_input();
  derive_basis_tables();
  writout();
  normalise_basis();
  one_electron_integrals();
  end_run();
}

}  // namespace vantor
