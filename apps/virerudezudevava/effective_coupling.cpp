/*
 * Reduces two orbital vectors and the matrices F and S to one coupling in meV. The double loop
 * gathers four sums, a closed formula combines them, and calc_Jeff_core chains both steps for a
 * caller that does not keep the sums.
 */
#include "effective_coupling.h"

#include <iostream>
#include <sstream>

namespace vv {

CouplingSums coupling_sums(int n, const double* a, const double* b, double* const* F, double* const* S) {
  double e_a = 0.0, e_b = 0.0, J_ab = 0.0, S_ab = 0.0;
  for (int i = 0; i < n; ++i) {
    const double* f = F[i];
    const double* s = S[i];
    for (int j = 0; j < n; ++j) {
      e_a += f[j] * a[i] * a[j];
      e_b += f[j] * b[i] * b[j];
      J_ab += f[j] * a[i] * b[j];
      S_ab += s[j] * a[i] * b[j];
    }
  }
  return CouplingSums{e_a, e_b, J_ab, S_ab};
}

double effective_coupling(const CouplingSums& sums, bool verbose) {
  const double e_a = sums.e_a, e_b = sums.e_b, J_ab = sums.J_ab, S_ab = sums.S_ab;
  // The magnitude of S_ab must stay below 1, as the divisor is zero at 1. With J_ab = 0.01, e_a =
  // e_b = -0.2 and S_ab = 0.1 this gives 0.03 / 0.99 hartree, about 824.6 meV.
  const double J_eff =
      (J_ab - 0.5 * (e_a + e_b) * S_ab) / (1.0 - S_ab * S_ab) * kHartreeToEv * 1000.0;

  if (verbose) {
    // One write, so that the block of one thread stays together in a batch.
    std::ostringstream block;
    block << "INFO: J_ab  " << J_ab * kHartreeToEv << " eV\n"
          << "INFO: e_a   " << e_a * kHartreeToEv << " eV\n"
          << "INFO: e_b   " << e_b * kHartreeToEv << " eV\n"
          << "INFO: S_ab  " << S_ab << "\n"
          << "INFO: J_eff " << J_eff << " meV\n"
          << "-----------\n";
    std::cout << block.str();
    std::cout.flush();
  }
  return J_eff;
}

double calc_Jeff_core(int n, double* a, double* b, double** F, double** S, bool verbose) {
  return effective_coupling(coupling_sums(n, a, b, F, S), verbose);
}

}  // namespace vv
