// Proper rotations for placing test molecules: rows of R about a unit axis.
#pragma once

#include <array>
#include <cmath>

namespace qev_test {

using Rows = std::array<std::array<double, 3>, 3>;

inline Rows rotation(std::array<double, 3> axis, double angle) {
  const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  const double x = axis[0] / n, y = axis[1] / n, z = axis[2] / n;
  const double c = std::cos(angle), s = std::sin(angle), C = 1 - c;
  return {{{c + x * x * C, x * y * C - z * s, x * z * C + y * s},
           {y * x * C + z * s, c + y * y * C, y * z * C - x * s},
           {z * x * C - y * s, z * y * C + x * s, c + z * z * C}}};
}

inline std::array<double, 3> rotate_vector(const Rows& r, const std::array<double, 3>& v) {
  std::array<double, 3> out{};
  for (int i = 0; i < 3; ++i) out[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
  return out;
}

// Each row of `rows` (a vector) rotated by r.
inline Rows rotate_rows(const Rows& r, const Rows& rows) {
  return {rotate_vector(r, rows[0]), rotate_vector(r, rows[1]), rotate_vector(r, rows[2])};
}

}  // namespace qev_test
