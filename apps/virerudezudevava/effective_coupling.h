// The effective transfer integral of two orbitals under a Fock matrix.
#pragma once

namespace vv {

// Hartree to meV as the couplings have always been reported.
inline constexpr double kHartreeToEv = 27.2114;

// J_eff = (J_ab - (e_a + e_b) S_ab / 2) / (1 - S_ab^2) in meV, for orbital
// vectors a and b (length n, AO basis) under F and S (row-pointer tables).
// Verbose: the six-line block of J_ab, e_a, e_b (eV), S_ab and J_eff (meV).
double calc_Jeff_core(int n, double* a, double* b, double** F, double** S, bool verbose);

}  // namespace vv
