// The dimer's Fock matrix in the AO basis, F = S C diag(E) C^-1.
#pragma once

#include <functional>

namespace vv {

// S and C are row-major n x n (C: row = AO, column = MO), E holds n orbital
// energies. C is overwritten by F, row-major n x n. A singular C is a
// RunFailure (message on standard error).
//
// `beside`, when given, runs once C has been factorised, so that a failure
// of the build comes before anything it prints, and before the build
// returns. Where the factorisation runs on one thread of a team of two or
// more (below order 768) it runs beside the inverse on another thread of
// the team, the rest of the team helping both; otherwise (a threaded
// inverse, a team of one, or a call inside a parallel region) on the
// calling thread at the end, once the build's own n x n blocks are
// released. It must not throw.
void build_fock_matrix(int n, double* S, double* C, const double* E,
                       const std::function<void()>& beside = {});

}  // namespace vv
