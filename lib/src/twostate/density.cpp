/*
 * Builds a set's density as an upper triangle and contracts such a triangle with a second matrix,
 * reading no lower half.
 */
#include "twostate/densities.h"

namespace twostate {

double traatb(const double* a, const double* b, int n, int m) {
  double sum = 0;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i <= j; ++i) sum += a[i + std::size_t(j) * n] * b[i + std::size_t(j) * n];
  return sum;
}

void density_triangle(const MoMatrix& c, int nocc, const double* w, MoMatrix& p) {
  const int n = c.n();
  p.zero();
  double* pd = p.data();
  const double* cd = c.data();
  for (int k = 0; k < nocc; ++k) {
    const double wk = 2.0 * (w ? w[k] : 1.0);
    const double* ck = cd + std::size_t(k) * n;
    for (int j = 0; j < n; ++j) {
      const double f = wk * ck[j];
      double* pj = pd + std::size_t(j) * n;
      for (int i = 0; i <= j; ++i) pj[i] += f * ck[i];
    }
  }
  // Off-diagonal elements keep the 2 that stands for their mirror image: one MO (1, 1) of unit
  // weight gives 1 on the diagonal and 2 above it.
  for (int i = 0; i < n; ++i) pd[i + std::size_t(i) * n] *= 0.5;
}

}  // namespace twostate
