// The dimer's Fock matrix in the AO basis, F = S C diag(E) C^-1.
#pragma once

namespace vv {

// S and C are row-major n x n (C: row = AO, column = MO), E holds n orbital
// energies. C is overwritten by F, row-major n x n. A singular C is a
// RunFailure (message on standard error).
void build_fock_matrix(int n, double* S, double* C, const double* E);

}  // namespace vv
