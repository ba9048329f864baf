/*
 * Lists the primitive pairs of a shell pair that pass screening, testing the prefactor before the
 * remaining quantities are worked out.
 */
#include "vantor/primitive_pairs.h"

#include <cmath>

namespace vantor {

const std::vector<PrimitivePair>& primitive_pairs(const ShellPair& pair, double thr, double pi) {
  // One buffer serves the whole thread, so a second call overwrites the list a caller is still
  // looping over.
  thread_local std::vector<PrimitivePair> buffer;
  buffer.clear();
  const ShellView& a = pair.a;
  const ShellView& b = pair.b;
  for (int i = 0; i < a.nprim; ++i) {
    const double alpha = a.expo[i], ca = a.coef[i];
    for (int j = 0; j < b.nprim; ++j) {
      const double beta = b.expo[j], cb = b.coef[j];
      PrimitivePair q;
      q.p = alpha + beta;
      const double mu = alpha * beta / q.p;
      q.K = (2 * pi / q.p) * std::exp(-mu * pair.ab2);
      // With thr = 0 no pair is dropped, even one whose product is 0.
      if (thr > std::fabs(ca * cb * q.K)) continue;
      q.alpha = alpha;
      q.beta = beta;
      q.ca = ca;
      q.cb = cb;
      for (int d = 0; d < 3; ++d) {
        q.pa[d] = -(beta / q.p) * pair.ab[d];
        q.pb[d] = (alpha / q.p) * pair.ab[d];
      }
      q.s00 = std::sqrt(pi / q.p) * 0.5 * ca * cb * q.K;
      for (int n = 0; n < 4; ++n) q.half[n] = (n * 0.5) / q.p;
      buffer.push_back(q);
    }
  }
  return buffer;
}

}  // namespace vantor
