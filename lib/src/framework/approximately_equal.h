#pragma once

#include <algorithm>
#include <cmath>

// True when a and b differ by at most epsilon, or by less than epsilon times
// the larger magnitude of the two.
template <typename T>
bool isApproximatelyEqual(T a, T b, T epsilon) {
  const T d = std::abs(a - b);
  if (epsilon >= d) return true;
  return d < std::max(std::abs(a), std::abs(b)) * epsilon;
}
