#include "fock_matrix.h"

#include <omp.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "blas_threads.h"
#include "clib/matrix.h"
#include "clib/tvutil_algebra.h"
#include "lapack_routines.h"
#include "run_failure.h"
#include "square_rows.h"

namespace vv {

namespace {

// In place. LAPACK works column-major, so it sees the transpose of the
// row-major C; the inverse of the transpose is the transpose of the inverse,
// so the row-major storage holds C^-1 afterwards.
void invert_in_place(int n, double* C) {
  // Batch workers have the library on one thread already.
  std::optional<LuBlasThreads> threads;
  if (!omp_in_parallel()) threads.emplace(n);
  std::vector<int> pivots(static_cast<size_t>(n));
  int info = 0;
  dgetrf_(&n, &n, C, &n, pivots.data(), &info);
  if (info != 0) throw RunFailure(__LINE__, "Matrix is numerically singular!\n", Channel::kStderr);

  // Ask for the blocked routine's workspace; the minimal one (n) makes the
  // inversion run unblocked, several times slower at real basis sizes.
  int query = -1;
  double optimal = 0.0;
  dgetri_(&n, C, &n, pivots.data(), &optimal, &query, &info);
  int lwork = std::max(n, static_cast<int>(optimal));
  if (info != 0) lwork = n;
  std::vector<double> work(static_cast<size_t>(lwork));
  dgetri_(&n, C, &n, pivots.data(), work.data(), &lwork, &info);
  if (info != 0) throw RunFailure(__LINE__, "Matrix inversion failed!\n", Channel::kStderr);
}

}  // namespace

clib::DoubleArray build_fock_matrix(int n, double* S, double* C, const double* E) {
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  std::vector<double*> s_rows = row_table(S, n);
  std::vector<double*> c_rows = row_table(C, n);

  // W = S C diag(E); S itself is only read, so it needs no scratch copy.
  // The product clears its result, so W and F start uninitialised.
  clib::DoubleArray W(clib::allocate_doubles(nn));
  std::vector<double*> w_rows = row_table(W.get(), n);
  mat_mat_mul_nxn(s_rows.data(), c_rows.data(), w_rows.data(), n);
  for (int r = 0; r < n; ++r) {
    double* row = w_rows[static_cast<size_t>(r)];
    for (int c = 0; c < n; ++c) row[c] *= E[c];
  }

  invert_in_place(n, C);
  // Single mode: the inversion was the library's last threaded call; its
  // idle workers would otherwise poll through the second product. (Batch
  // workers run the library on one thread and leave its pool alone.)
  if (!omp_in_parallel()) stop_idle_blas_threads();

  clib::DoubleArray F(clib::allocate_doubles(nn));
  std::vector<double*> f_rows = row_table(F.get(), n);
  mat_mat_mul_nxn(w_rows.data(), c_rows.data(), f_rows.data(), n);
  return F;
}

}  // namespace vv
