#include "lu_inverse.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <memory>

#include "lapack_routines.h"

namespace vv {

namespace {

// Columns per panel of the factorisation and per block of the trailing
// update and of the inverse.
constexpr int kPanel = 96;
constexpr int kBlock = 64;
// Below this order the factorisation and inversion stay on the calling
// thread: they take a few milliseconds, about what one team member that
// another process keeps from its core holds the others up at every step's
// end.
constexpr int kThreadedFrom = 768;
// Rows per band at least when the inverse's column interchanges are shared
// out.
constexpr int kSwapBandRows = 256;

double* at(double* a, int n, int row, int col) {
  return a + static_cast<std::size_t>(col) * static_cast<std::size_t>(n) + static_cast<std::size_t>(row);
}
const double* at(const double* a, int n, int row, int col) {
  return a + static_cast<std::size_t>(col) * static_cast<std::size_t>(n) + static_cast<std::size_t>(row);
}

int blocks_of(int columns) { return (columns + kBlock - 1) / kBlock; }

// Column c's sum of magnitudes; the largest over the columns is the 1-norm
// (of the matrix before factorisation, and of its inverse) that the
// condition number takes. A NaN counts as infinite, so that taking the
// largest keeps it.
double column_sum(const double* a, int n, int c) {
  double sum = 0.0;
  for (const double* v = at(a, n, 0, c); v != at(a, n, n, c); ++v) sum += std::fabs(*v);
  return std::isnan(sum) ? HUGE_VAL : sum;
}

}  // namespace

// Every BLAS and LAPACK call below runs inside a parallel region: there the
// OpenMP build of OpenBLAS runs it on the calling thread alone, while one
// made outside would be shared out over the team by the library itself
// (with other bits in the factorisation of a panel). On one thread the
// region's master does the work, the others wait at its end (a `single`
// would make them wait twice).

bool lu_factorise(int n, double* a, int* pivots, double* a_norm) {
  *a_norm = 0.0;
  if (n <= 0) return true;
  const double one = 1.0, minus_one = -1.0;
  const int inc = 1;
  std::atomic<bool> singular{false};
  double norm = 0.0;
  const auto factorise_panel = [&](int k) {
    const int kb = std::min(kPanel, n - k);
    const int rows = n - k;
    int info = 0;
    dgetrf_(&rows, &kb, at(a, n, k, k), &n, pivots + k, &info);
    if (info != 0) singular = true;
    for (int i = k; i < k + kb; ++i) pivots[i] += k;
  };
  // The step of panel k (see below): how many blocks it has, and the count
  // of the next panel's blocks still to be updated, one per step.
  const int steps = (n + kPanel - 1) / kPanel;
  const auto step_blocks = [&](int k) { return blocks_of(n - std::min(n, k + kPanel)) + blocks_of(k); };
  std::unique_ptr<std::atomic<int>[]> next_blocks_left(new std::atomic<int>[static_cast<std::size_t>(steps)]);
  for (int s = 0; s < steps; ++s) {
    const int right0 = std::min(n, (s + 1) * kPanel);
    next_blocks_left[static_cast<std::size_t>(s)].store(blocks_of(std::min(kPanel, n - right0)));
  }
  // For each block of columns on the panel's right its row interchanges,
  // its rows of U and the update of the rows below; then the panel's
  // interchanges for the columns on its left (in blocks). The next panel
  // lies in the first blocks on the right: the thread that finishes the
  // last of them factorises it while the others go on with this step, so
  // that no thread waits for it alone. Every block sees the same values in
  // the same order as when the next panel is factorised after the step.
  const auto step_block = [&](int k, int b) {
    const int kb = std::min(kPanel, n - k);
    const int k1 = k + 1, k2 = k + kb;
    const int right0 = k + kb;
    const int right_blocks = blocks_of(n - right0);
    if (b >= right_blocks) {
      const int c0 = (b - right_blocks) * kBlock;
      const int w = std::min(kBlock, k - c0);
      dlaswp_(&w, at(a, n, 0, c0), &n, &k1, &k2, pivots, &inc);
      return;
    }
    const int below = n - right0;
    const int c0 = right0 + b * kBlock;
    const int w = std::min(kBlock, n - c0);
    dlaswp_(&w, at(a, n, 0, c0), &n, &k1, &k2, pivots, &inc);
    dtrsm_("L", "L", "N", "U", &kb, &w, &one, at(a, n, k, k), &n, at(a, n, k, c0), &n);
    if (below > 0)
      dgemm_("N", "N", &below, &w, &kb, &minus_one, at(a, n, right0, k), &n, at(a, n, k, c0), &n, &one,
             at(a, n, right0, c0), &n);
    const int next_blocks = blocks_of(std::min(kPanel, n - right0));
    if (b < next_blocks &&
        next_blocks_left[static_cast<std::size_t>(k / kPanel)].fetch_sub(1, std::memory_order_acq_rel) == 1)
      factorise_panel(right0);
  };
#pragma omp parallel if (!omp_in_parallel())
  {
    if (n >= kThreadedFrom && omp_get_num_threads() > 1) {
#pragma omp for schedule(static) reduction(max : norm)
      for (int c = 0; c < n; ++c) norm = std::max(norm, column_sum(a, n, c));
#pragma omp single
      factorise_panel(0);
      for (int k = 0; k < n; k += kPanel) {
        const int blocks = step_blocks(k);
#pragma omp for schedule(dynamic, 1)
        for (int b = 0; b < blocks; ++b) step_block(k, b);
      }
    } else {
#pragma omp master
      {
        for (int c = 0; c < n; ++c) norm = std::max(norm, column_sum(a, n, c));
        factorise_panel(0);
        for (int k = 0; k < n; k += kPanel)
          for (int b = 0, blocks = step_blocks(k); b < blocks; ++b) step_block(k, b);
      }
    }
  }
  *a_norm = norm;
  return !singular;
}

bool lu_inverse(int n, const double* a, const int* pivots, double a_norm, double* inverse) {
  if (n <= 0) return true;
  const double one = 1.0;
  // inverse = U^-1 L^-1 P: block j of columns of L^-1 is zero above its
  // first column, so only the rows from there on are solved for; U^-1 is
  // then applied to the whole block. Returns the block's largest column sum
  // of magnitudes, taken while the block is still in the cache: the column
  // interchanges of P only reorder the columns, so the largest over the
  // blocks is the 1-norm of the inverse.
  const auto inverse_block = [&](int b) {
    const int c0 = b * kBlock;
    const int w = std::min(kBlock, n - c0);
    for (int c = c0; c < c0 + w; ++c) {
      double* column = at(inverse, n, 0, c);
      std::fill(column, column + n, 0.0);
      column[c] = 1.0;
    }
    const int rows = n - c0;
    dtrsm_("L", "L", "N", "U", &rows, &w, &one, at(a, n, c0, c0), &n, at(inverse, n, c0, c0), &n);
    dtrsm_("L", "U", "N", "N", &n, &w, &one, a, &n, at(inverse, n, 0, c0), &n);
    double largest = 0.0;
    for (int c = c0; c < c0 + w; ++c) largest = std::max(largest, column_sum(inverse, n, c));
    return largest;
  };
  // The column interchanges of P, last first, for band `band` of `bands`
  // of rows on its own: every element goes through the same swaps in the
  // same order.
  const auto swap_band = [&](int band, int bands) {
    const int r0 = static_cast<int>(static_cast<long long>(n) * band / bands);
    const int r1 = static_cast<int>(static_cast<long long>(n) * (band + 1) / bands);
    for (int j = n - 2; j >= 0; --j) {
      const int p = pivots[j] - 1;
      if (p != j) std::swap_ranges(at(inverse, n, r0, j), at(inverse, n, r1, j), at(inverse, n, r0, p));
    }
  };
  const int blocks = blocks_of(n);
  double inverse_norm = 0.0;
#pragma omp parallel if (!omp_in_parallel())
  {
    const int threads = omp_get_num_threads();
    if (n >= kThreadedFrom && threads > 1) {
#pragma omp for schedule(dynamic, 1) reduction(max : inverse_norm)
      for (int b = 0; b < blocks; ++b) inverse_norm = std::max(inverse_norm, inverse_block(b));
      const int bands = std::min(threads, std::max(1, n / kSwapBandRows));
#pragma omp for schedule(static, 1)
      for (int band = 0; band < bands; ++band) swap_band(band, bands);
    } else {
#pragma omp master
      {
        for (int b = 0; b < blocks; ++b) inverse_norm = std::max(inverse_norm, inverse_block(b));
        swap_band(0, 1);
      }
    }
  }
  // The reciprocal condition number 1 / (|A| |A^-1|) in the 1-norm, of the
  // inverse as computed: rounding leaves a tiny pivot in place of the zero
  // of a matrix with two equal columns, and the inverse, then noise, huge.
  // A norm beyond a double (or NaN) fails the comparison too.
  return a_norm * inverse_norm * (static_cast<double>(n) * DBL_EPSILON) <= 1.0;
}

}  // namespace vv
