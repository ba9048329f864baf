/*
 * Picks the MO file reader from `mosrc` and supplies the magnitude test for single coefficients.
 */
#include "twostate/readmos.h"

#include <cmath>
#include <cstdio>

#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {

std::string coefficient_fault(double v) {
  // Written as "accept if within the limit" so that NaN, for which every such comparison is false,
  // falls through to the message just as infinity does.
  if (std::fabs(v) <= kLargestCoefficient) return "";
  char text[96];
  std::snprintf(text, sizeof text, "COEFFICIENT %.4E BEYOND %.0E, WHICH NO MO OF A NORMALISED BASIS REACHES", v,
                kLargestCoefficient);
  return text;
}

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
