/*
 * Transforms the AO overlap into the basis of two MO sets, with r serving first as the buffer for
 * S.
 */
#include "twostate/densities.h"
#include "twostate/lapack.h"
#include "vantor/ioscr.h"

namespace twostate {

void mos(const MoMatrix& c1, const MoMatrix& c2, MoMatrix& r, int n) {
  vantor::ioscr(r.data(), n * n, "READ", "ZERO", 4);
  MoMatrix w = make_matrix(n, "MOS");
  const double one = 1.0, zero = 0.0;
  dgemm_("N", "N", &n, &n, &n, &one, r.data(), &n, c2.data(), &n, &zero, w.data(), &n);
  // Runs second because it overwrites the S that the first product needs.
  dgemm_("T", "N", &n, &n, &n, &one, c1.data(), &n, w.data(), &n, &zero, r.data(), &n);
}

}  // namespace twostate
