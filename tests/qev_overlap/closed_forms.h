// Slater overlaps of equal exponents in closed form, independent of the
// auxiliary-integral sums the program uses, and the look-up rule of its
// tables (each interval of width 0.01 in p holds the value at its midpoint).
#pragma once

#include <cmath>

namespace qev_test {

inline double table_point(double p) { return 0.005 + 0.01 * static_cast<int>(p * 100.0); }

// 1s-1s, 2s-2s and 2p pi - 2p pi of equal exponents, p = mu R.
inline double overlap_1s1s(double p) { return std::exp(-p) * (1 + p + p * p / 3); }
inline double overlap_2s2s(double p) {
  return std::exp(-p) * (1 + p + 4 * p * p / 9 + p * p * p / 9 + p * p * p * p / 45);
}
inline double overlap_2pi2pi(double p) {
  return std::exp(-p) * (1 + p + 2 * p * p / 5 + p * p * p / 15);
}

constexpr double kAngstromPerBohr = 0.529189379;

}  // namespace qev_test
