#include "fock_matrix.h"

#include <omp.h>

#include <algorithm>
#include <optional>
#include <exception>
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

// Below this order scaling W's columns on the team costs more than it saves.
constexpr int kThreadedScalingFrom = 256;

// The team of the factorisation and inversion. Every step ends waiting for
// its slowest thread, so it is counted again now (the load may have changed
// while the files were read), with one idle core left as a margin. Batch
// workers run it on their own thread.
int inversion_threads() {
  if (omp_in_parallel()) return 1;
  return std::clamp(clib::idle_cores() - 1, 1, omp_get_max_threads());
}

// `first` and `second` each on one thread of a region of the whole team,
// the team's other threads taking the pieces of work that both offer to it
// (blocks of products and of the inverse, the readers' large blocks); the
// exception of `first`, then that of `second`, is rethrown after. The region
// has the team the program's other regions have: a smaller team makes the
// runtime end threads and start them anew for the next region, and a thread
// of its own starts a second pool of them; a thread start costs about a
// millisecond on a virtual machine, more than the work it would serve.
void side_by_side(const std::function<void()>& first, const std::function<void()>& second) {
  std::exception_ptr failures[2];
  const std::function<void()>* work[2] = {&first, &second};
#pragma omp parallel
  for (int w = 0; w < 2; ++w) {
#pragma omp single nowait
    {
      try {
        (*work[w])();
      } catch (...) {
        failures[w] = std::current_exception();
      }
    }
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

// W = S C diag(E) into W (its storage uninitialised): the product clears
// its result.
void scaled_product(int n, double* const* s_rows, double* const* c_rows, double* const* w_rows, const double* E) {
  mat_mat_mul_nxn(s_rows, c_rows, w_rows, n);
#pragma omp parallel for schedule(static) if (n >= kThreadedScalingFrom && !omp_in_parallel())
  for (int r = 0; r < n; ++r) {
    double* row = w_rows[static_cast<size_t>(r)];
    for (int c = 0; c < n; ++c) row[c] *= E[c];
  }
}

// The build when the factorisation and the inverse stay on one thread: a
// copy of C is factorised on one thread of the team while the others form
// W, which only reads C; then the inverse goes into C's storage beside
// `beside`, and F through the copy's storage back into C. The same n x n
// blocks as the other way, and the same operations on the same values.
void build_beside_one_thread_inverse(int n, double* S, double* C, const double* E,
                                     const std::function<void()>& beside) {
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  std::vector<double*> s_rows = row_table(S, n);
  std::vector<double*> c_rows = row_table(C, n);
  clib::DoubleArray W(clib::allocate_doubles(nn));
  clib::DoubleArray factors(clib::allocate_doubles(nn));
  std::vector<double*> w_rows = row_table(W.get(), n);
  std::vector<int> pivots(static_cast<size_t>(n));
  bool regular = false;
  {
    SingleThreadedBlas one_thread;
    side_by_side(
        [&] {
          std::copy(C, C + nn, factors.get());
          regular = lu_factorise(n, factors.get(), pivots.data(), 1);
        },
        [&] { scaled_product(n, s_rows.data(), c_rows.data(), w_rows.data(), E); });
    if (!regular) throw RunFailure(__LINE__, "Matrix is numerically singular!\n", Channel::kStderr);
    side_by_side([&] { lu_inverse_offered(n, factors.get(), pivots.data(), C); }, beside);
  }
  std::vector<double*> f_rows = row_table(factors.get(), n);
  mat_mat_mul_nxn(w_rows.data(), c_rows.data(), f_rows.data(), n);
  std::copy(factors.get(), factors.get() + nn, C);
}

}  // namespace

void build_fock_matrix(int n, double* S, double* C, const double* E, const std::function<void()>& beside) {
  if (beside && !omp_in_parallel() && omp_get_max_threads() > 1 && lu_team(n, inversion_threads()) == 1) {
    build_beside_one_thread_inverse(n, S, C, E, beside);
    return;
  }
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  std::vector<double*> s_rows = row_table(S, n);
  std::vector<double*> c_rows = row_table(C, n);

  // W = S C diag(E); S itself is only read, so it needs no scratch copy.
  // The product clears its result, so W starts uninitialised.
  clib::DoubleArray W(clib::allocate_doubles(nn));
  std::vector<double*> w_rows = row_table(W.get(), n);
  scaled_product(n, s_rows.data(), c_rows.data(), w_rows.data(), E);

  // C^-1 of the row-major C: LAPACK's routines work column-major, so they
  // see the transpose of C; the inverse of the transpose is the transpose of
  // the inverse, so the row-major storage of the result holds C^-1. The
  // factorisation and inversion share their blocks out over the OpenMP team
  // themselves; the library runs each block on the calling thread.
  {
    clib::DoubleArray inverse;
    {
      std::optional<SingleThreadedBlas> one_thread;
      if (!omp_in_parallel()) one_thread.emplace();
      const int threads = inversion_threads();
      std::vector<int> pivots(static_cast<size_t>(n));
      if (!lu_factorise(n, C, pivots.data(), threads))
        throw RunFailure(__LINE__, "Matrix is numerically singular!\n", Channel::kStderr);
      inverse.reset(clib::allocate_doubles(nn));
      lu_inverse(n, C, pivots.data(), inverse.get(), threads);
    }

    // F = W C^-1 goes where C's factors were: no further n x n block.
    std::vector<double*> inverse_rows = row_table(inverse.get(), n);
    mat_mat_mul_nxn(w_rows.data(), inverse_rows.data(), c_rows.data(), n);
  }
  // `beside` after the build, once W and the inverse are given back, so
  // that what it allocates can reuse their storage.
  W.reset();
  if (beside) beside();
}

}  // namespace vv
