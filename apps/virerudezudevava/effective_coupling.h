// The effective transfer integral of two orbitals under a Fock matrix.
#pragma once

namespace vv {

// Hartree to meV as the couplings have always been reported.
inline constexpr double kHartreeToEv = 27.2114;

// The four double sums of one pair over rows i (outer) and columns j, each
// in that order: e_a = F[i][j] a[i] a[j], e_b likewise with b, J_ab =
// F[i][j] a[i] b[j], S_ab = S[i][j] a[i] b[j].
struct CouplingSums {
  double e_a = 0.0, e_b = 0.0, J_ab = 0.0, S_ab = 0.0;
};
CouplingSums coupling_sums(int n, const double* a, const double* b, double* const* F, double* const* S);

// J_eff of the sums, with the verbose block.
double effective_coupling(const CouplingSums& sums, bool verbose);

// J_eff = (J_ab - (e_a + e_b) S_ab / 2) / (1 - S_ab^2) in meV, for orbital
// vectors a and b (length n, AO basis) under F and S (row-pointer tables).
// Verbose: the six-line block of J_ab, e_a, e_b (eV), S_ab and J_eff (meV).
double calc_Jeff_core(int n, double* a, double* b, double** F, double** S, bool verbose);

}  // namespace vv
