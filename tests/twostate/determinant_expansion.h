// Spin-adapted states of the brute-force coupling checks as determinant
// expansions: every MS component of a restricted high-spin determinant's
// multiplet, built by the spin-lowering operator, and the spin matrices
// that act between spin orbitals. Independent of the corresponding
// orbitals the program uses.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace twostate_test {

using SpinOrbital = std::pair<int, int>;  // (MO, spin 0 alpha / 1 beta)
using Det = std::vector<SpinOrbital>;
using State = std::map<Det, double>;

// Sorts a determinant's spin orbitals by (spin, MO), returning the sign of
// the permutation.
inline double canonical(Det& d) {
  double sign = 1;
  for (std::size_t i = 0; i < d.size(); ++i)
    for (std::size_t j = 0; j + 1 < d.size() - i; ++j)
      if (std::make_pair(d[j].second, d[j].first) > std::make_pair(d[j + 1].second, d[j + 1].first)) {
        std::swap(d[j], d[j + 1]);
        sign = -sign;
      }
  return sign;
}

// |S, M> for M = S, S - 1, ..., -S of a restricted high-spin determinant.
inline std::vector<State> multiplet(int nalpha, int nbeta) {
  Det top;
  for (int p = 1; p <= nalpha; ++p) top.push_back({p, 0});
  for (int p = 1; p <= nbeta; ++p) top.push_back({p, 1});
  std::vector<State> m{{{top, 1.0}}};
  for (int k = 0; k < nalpha - nbeta; ++k) {
    State lowered;
    for (const auto& [det, c] : m.back())
      for (std::size_t i = 0; i < det.size(); ++i) {
        if (det[i].second != 0) continue;
        if (std::find(det.begin(), det.end(), SpinOrbital{det[i].first, 1}) != det.end()) continue;
        Det d = det;
        d[i].second = 1;
        const double sign = canonical(d);
        lowered[d] += sign * c;
      }
    double norm = 0;
    for (const auto& t : lowered) norm += t.second * t.second;
    for (auto& t : lowered) t.second /= std::sqrt(norm);
    m.push_back(lowered);
  }
  return m;
}

// <bra| s_c |ket> for c = 0, 1, 2 (x, y, z), spins 0 alpha / 1 beta.
inline std::complex<double> spin_matrix(int c, int bra, int ket) {
  using Complex = std::complex<double>;
  const Complex half(0.5, 0.0), ihalf(0.0, 0.5);
  if (c == 0) return bra != ket ? half : 0.0;
  if (c == 1) return bra == ket ? Complex(0.0) : (bra == 0 ? -ihalf : ihalf);
  return bra != ket ? Complex(0.0) : (bra == 0 ? half : -half);
}

}  // namespace twostate_test
