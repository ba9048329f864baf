// The dimer's Fock matrix in the AO basis, F = S C diag(E) C^-1.
#pragma once

namespace vv {

// S and C are row-major n x n (C: row = AO, column = MO), E holds n orbital
// energies. C is overwritten by F, row-major n x n. A singular C is a
// RunFailure (message on standard error). Outside a parallel region the
// products and, from order 768 on, the inversion run on the OpenMP team;
// inside one (a batch entry) all of it runs on the calling thread. The
// result does not depend on the number of threads.
void build_fock_matrix(int n, double* S, double* C, const double* E);

}  // namespace vv
