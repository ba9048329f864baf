// The inverse of a dense square matrix by LU factorisation with partial
// pivoting, shared out over the OpenMP team in blocks of columns.
//
// OpenBLAS's own threaded factorisation and inversion keep their threads
// polling for one another at every step (a third of a run's CPU samples on
// a busy node at n = 1000), and stall when another process holds one of
// them. Here every step is one work-sharing loop over fixed blocks of
// columns, each block handled by the one-thread BLAS routines (the next
// panel factorised within the step, by the thread that finishes its
// columns), and the threads that wait sleep once the runtime's wait policy
// lets them. Below order 768, and inside a parallel region (a batch entry),
// all of it runs on the calling thread. The
// blocks are the same whatever the number of threads, and every element
// goes through the same operations in the same order, so the result does
// not depend on it.
#pragma once

namespace vv {

// A, n x n in column-major storage with leading dimension n (the transpose
// of row-major storage, whose inverse is the transpose of the inverse), is
// factorised in place as P A = L U; `a_norm` receives the 1-norm of A as
// it was. Returns false when U has a zero diagonal element (A is singular),
// true otherwise.
bool lu_factorise(int n, double* a, int* pivots, double* a_norm);

// inverse (n x n, column-major, not overlapping a) = A^-1 from the factors,
// pivots and norm lu_factorise left. Returns false, the inverse to be
// thrown away, when A is numerically singular all the same: its
// reciprocal condition number in the 1-norm, 1 / (|A| |A^-1|) with the
// inverse as computed, is below n * DBL_EPSILON (the inverse would hold no
// correct digit), or a norm is beyond a double.
bool lu_inverse(int n, const double* a, const int* pivots, double a_norm, double* inverse);

}  // namespace vv
