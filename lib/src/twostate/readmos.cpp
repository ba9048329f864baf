#include "twostate/readmos.h"

#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {

void readmos(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state, std::string_view coord,
             int unit) {
  switch (vantor::imolecule.mosrc) {
    case 1:
      gaussian(c, occv, spin, state, coord, unit);
      return;
    case 2:
      demon(c, occv, spin, state, unit);
      return;
    case 3:
      turbomole(c, occv, spin, state, coord, unit);
      return;
    default:
      vantor::fail({"", " UNKNOWN MOs OUTPUT FILES"});
  }
}

}  // namespace twostate
