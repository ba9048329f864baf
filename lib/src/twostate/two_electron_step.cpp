#include "twostate/coupling_case.h"

namespace twostate {

// The two-electron drivers (same spin: socfst0, spin flip: socfst2) run
// here; until they are part of the build the two-electron components keep
// their start-up value 0.
void run_two_electron(TwoElectronRoute) {}

}  // namespace twostate
