#include "twostate/coupling_case.h"
#include "twostate/socfst.h"

namespace twostate {

// The two-electron drivers: same spin socfst0, spin flip socfst2. Each
// does nothing when ltwo is off.
void run_two_electron(TwoElectronRoute route) {
  switch (route) {
    case TwoElectronRoute::same_spin:
      socfst0();
      break;
    case TwoElectronRoute::spin_flip:
      socfst2();
      break;
    case TwoElectronRoute::none:
      break;
  }
}

}  // namespace twostate
