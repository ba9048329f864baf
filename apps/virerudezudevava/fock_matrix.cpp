#include "fock_matrix.h"

#include <omp.h>

#include <vector>

#include "clib/matrix.h"
#include "clib/tvutil_algebra.h"
#include "lu_inverse.h"
#include "run_failure.h"
#include "square_rows.h"

namespace vv {

namespace {

// Below this order scaling W's columns on the team costs more than it saves.
constexpr int kThreadedScalingFrom = 256;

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
#pragma omp parallel for schedule(static) if (n >= kThreadedScalingFrom && !omp_in_parallel())
  for (int r = 0; r < n; ++r) {
    double* row = w_rows[static_cast<size_t>(r)];
    for (int c = 0; c < n; ++c) row[c] *= E[c];
  }

  // C^-1 of the row-major C: LAPACK's routines work column-major, so they
  // see the transpose of C; the inverse of the transpose is the transpose of
  // the inverse, so the row-major storage of the result holds C^-1.
  clib::DoubleArray inverse;
  {
    std::vector<int> pivots(static_cast<size_t>(n));
    double c_norm = 0.0;
    bool invertible = lu_factorise(n, C, pivots.data(), &c_norm);
    if (invertible) {
      inverse.reset(clib::allocate_doubles(nn));
      invertible = lu_inverse(n, C, pivots.data(), c_norm, inverse.get());
    }
    if (!invertible) throw RunFailure(__LINE__, "Matrix is numerically singular!\n", Channel::kStderr);
  }

  // F = W C^-1 goes where C's factors were: no further n x n block.
  std::vector<double*> inverse_rows = row_table(inverse.get(), n);
  mat_mat_mul_nxn(w_rows.data(), inverse_rows.data(), c_rows.data(), n);
}

}  // namespace vv
