/*
 * Evaluates products over the dimer's overlap matrix and turns unusable values into a RunFailure
 * that names the input files. The checks compute nothing themselves: they take finished numbers
 * and return silently when these pass. The pair check therefore has to come before the division by
 * 1 - S_ab^2, and the coupling check after it.
 */
#include "projection_checks.h"

#include <cmath>

#include "clib/tvutil_strings.h"
#include "run_failure.h"

namespace vv {

// Each row's product with b is completed before a[i] weights it, so no temporary vector is needed.
// With rows (1, 0.5) and (0.5, 1), a = (1, 0) and b = (0, 1), the result is 1 * 0.5 + 0 * 1 = 0.5.
double overlap_in(int n, const double* a, const double* b, double* const* S) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double* s = S[i];
    double row = 0.0;
    for (int j = 0; j < n; ++j) row += s[j] * b[j];
    sum += a[i] * row;
  }
  return sum;
}

void check_orbital_norm(double norm, const char* orbital, int monomer, const ProjectionFiles& files) {
  // Written so that a NaN fails too.
  if (!(std::fabs(norm - 1.0) <= kNormTolerance)) {
    throw RunFailure(__LINE__, format_string("The %s (%s) has the norm %.6g in the AO overlap of the dimer "
                                             "(%s), not 1 within %g: the overlap or the orbital is damaged, or "
                                             "they do not belong together\n",
                                             orbital, files.monomer_orbitals[monomer].c_str(), norm,
                                             files.overlap.c_str(), kNormTolerance));
  }
}

void check_pair_overlap(double s_ab, const char* pair, const ProjectionFiles& files) {
  // Negated so that NaN is refused too. At 0.9 the divisor is 0.19; at 1 or -1 it would be zero.
  if (!(std::fabs(s_ab) < 1.0)) {
    throw RunFailure(__LINE__, format_string("The %s orbitals of the two monomers (%s, %s) overlap by S_ab = %.6g "
                                             "in the AO overlap of the dimer (%s); |S_ab| must be below 1\n",
                                             pair, files.monomer_orbitals[0].c_str(),
                                             files.monomer_orbitals[1].c_str(), s_ab, files.overlap.c_str()));
  }
}

void check_coupling(double coupling, const char* pair, const ProjectionFiles& files) {
  if (!std::isfinite(coupling)) {
    throw RunFailure(__LINE__, format_string("The %s coupling is not a finite number: the dimer's overlap from %s "
                                             "and orbitals from %s, the monomers' orbitals from %s and %s\n",
                                             pair, files.overlap.c_str(), files.dimer_orbitals.c_str(),
                                             files.monomer_orbitals[0].c_str(),
                                             files.monomer_orbitals[1].c_str()));
  }
}

}  // namespace vv
