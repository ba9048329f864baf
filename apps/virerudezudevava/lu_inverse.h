// The inverse of a dense square matrix by LU factorisation with partial
// pivoting, shared out over the OpenMP team in blocks of columns.
//
// OpenBLAS's own threaded factorisation and inversion keep their threads
// polling for one another at every step (a third of a run's CPU samples on
// a busy node at n = 1000), and stall when another process holds one of
// them. Here every step is one work-sharing loop over fixed blocks of
// columns, each block handled by the one-thread BLAS routines (the next
// panel factorised within the step, by the thread that finishes its
// columns), and the threads that wait sleep (passive wait policy); below
// order 768 all of it runs on the calling thread, but for the inverse's
// blocks that a caller inside a team offers to it (lu_inverse_offered). The
// blocks are the same whatever the number of threads, and every element
// goes through the same operations in the same order, so the result does
// not depend on it. Inside a parallel region of several threads (a batch)
// the blocks of every step are offered to that team as tasks instead, from
// the same order on.
#pragma once

namespace vv {

// How many of `threads` the factorisation and the inverse of order n use.
int lu_team(int n, int threads);

// A, n x n in column-major storage with leading dimension n (the transpose
// of row-major storage, whose inverse is the transpose of the inverse), is
// factorised in place as P A = L U, on at most `threads` threads. Returns
// false when U has a zero diagonal element (A is singular), true otherwise.
bool lu_factorise(int n, double* a, int* pivots, int threads);

// inverse (n x n, column-major, not overlapping a) = A^-1 from the factors
// and pivots lu_factorise left, on at most `threads` threads.
void lu_inverse(int n, const double* a, const int* pivots, double* inverse, int threads);

// As lu_inverse, called inside a parallel region whose other threads have
// work of their own to finish first: the blocks are offered to the team as
// tasks whatever the order, so that the threads that run out of their own
// work help, and the caller runs the rest. Same blocks, same result.
void lu_inverse_offered(int n, const double* a, const int* pivots, double* inverse);

}  // namespace vv
