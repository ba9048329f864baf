#include "fock_matrix.h"

#include <omp.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "blas_threads.h"
#include "clib/matrix.h"
#include "clib/tvutil_algebra.h"
#include "clib/core_count.h"
#include "lu_inverse.h"
#include "run_failure.h"
#include "square_rows.h"

namespace vv {

namespace {

// The inverse of the row-major C. LAPACK's routines work column-major, so
// they see the transpose of C; the inverse of the transpose is the
// transpose of the inverse, so the row-major storage of the result holds
// C^-1. C is left holding its LU factors.
clib::DoubleArray inverse_of(int n, double* C) {
  // The factorisation and inversion share their blocks out over the OpenMP
  // team themselves; the library runs each block on the calling thread.
  // (Batch workers have it on one thread already.)
  std::optional<SingleThreadedBlas> one_thread;
  int threads = 1;
  if (!omp_in_parallel()) {
    one_thread.emplace();
    // Every step ends waiting for its slowest thread, so the team is
    // counted again now (the load may have changed while the files were
    // read), with one idle core left as a margin.
    threads = std::clamp(clib::idle_cores() - 1, 1, omp_get_max_threads());
  }
  std::vector<int> pivots(static_cast<size_t>(n));
  if (!lu_factorise(n, C, pivots.data(), threads))
    throw RunFailure(__LINE__, "Matrix is numerically singular!\n", Channel::kStderr);
  clib::DoubleArray inverse(clib::allocate_doubles(static_cast<size_t>(n) * static_cast<size_t>(n)));
  lu_inverse(n, C, pivots.data(), inverse.get(), threads);
  return inverse;
}

}  // namespace

void build_fock_matrix(int n, double* S, double* C, const double* E) {
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  std::vector<double*> s_rows = row_table(S, n);
  std::vector<double*> c_rows = row_table(C, n);

  // W = S C diag(E); S itself is only read, so it needs no scratch copy.
  // The product clears its result, so W starts uninitialised.
  clib::DoubleArray W(clib::allocate_doubles(nn));
  std::vector<double*> w_rows = row_table(W.get(), n);
  mat_mat_mul_nxn(s_rows.data(), c_rows.data(), w_rows.data(), n);
  for (int r = 0; r < n; ++r) {
    double* row = w_rows[static_cast<size_t>(r)];
    for (int c = 0; c < n; ++c) row[c] *= E[c];
  }

  // F = W C^-1 goes where C's factors were: no further n x n block.
  clib::DoubleArray inverse = inverse_of(n, C);
  std::vector<double*> inverse_rows = row_table(inverse.get(), n);
  mat_mat_mul_nxn(w_rows.data(), inverse_rows.data(), c_rows.data(), n);
}

}  // namespace vv
