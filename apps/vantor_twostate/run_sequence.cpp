#include "run_sequence.h"

#include "mo_units.h"
#include "result_files.h"
#include "twostate/bldsoc.h"
#include "twostate/checks.h"
#include "vantor/main_sequence.h"
#include "vantor/records.h"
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
  start_run();
  apply_settings(s);  // before the electron count and the run header
  read_input();
  connect_mo_files(s);
  open_result_files(s);
  derive_basis_tables();
  writout();
  normalise_basis();
  one_electron_integrals();

  twostate::chkmult();
  twostate::errors();
  twostate::bldsoc();

  // The two-state results are completed and put in place with Vantor's.
  end_run();
}
