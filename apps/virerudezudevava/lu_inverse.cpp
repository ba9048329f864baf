#include "lu_inverse.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "clib/team_tasks.h"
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

// block(b) for b = 0 .. count - 1: on `team` threads of the default team,
// or, inside a team whose other threads may run out of work (a batch), as
// tasks for that team (clib/team_tasks.h); with `offer`, as tasks of any
// order.
template <class Block>
void for_each_block(int n, int count, int team, const Block& block, bool offer = false) {
  if ((n >= kThreadedFrom || offer) && clib::team_can_help()) {
    clib::offer_blocks_to_team(count, block);
    return;
  }
  clib::run_blocks_on_team(count, team, block);
}

}  // namespace

int lu_team(int n, int threads) { return n < kThreadedFrom ? 1 : std::max(1, threads); }

bool lu_factorise(int n, double* a, int* pivots, int threads) {
  if (n <= 0) return true;
  const int team = lu_team(n, threads);
  const double one = 1.0, minus_one = -1.0;
  const int inc = 1;
  bool singular = false;
  const auto factorise_panel = [&](int k) {
    const int kb = std::min(kPanel, n - k);
    const int rows = n - k;
    int info = 0;
    dgetrf_(&rows, &kb, at(a, n, k, k), &n, pivots + k, &info);
    if (info != 0) singular = true;
    for (int i = k; i < k + kb; ++i) pivots[i] += k;
  };
  factorise_panel(0);
  for (int k = 0; k < n; k += kPanel) {
    const int kb = std::min(kPanel, n - k);
    const int k1 = k + 1, k2 = k + kb;
    // For each block of columns on the panel's right its row interchanges,
    // its rows of U and the update of the rows below; then the panel's
    // interchanges for the columns on its left (in blocks). The next panel
    // lies in the first blocks on the right: the thread that finishes the
    // last of them factorises it while the others go on with this step, so
    // that no thread waits for it alone. Every block sees the same values in
    // the same order as when the next panel is factorised after the step.
    const int right0 = k + kb;
    const int right_blocks = blocks_of(n - right0);
    const int left_blocks = blocks_of(k);
    const int below = n - right0;
    const int next_blocks = blocks_of(std::min(kPanel, n - right0));
    std::atomic<int> next_blocks_left{next_blocks};
    for_each_block(n, right_blocks + left_blocks, team, [&](int b) {
      if (b >= right_blocks) {
        const int c0 = (b - right_blocks) * kBlock;
        const int w = std::min(kBlock, k - c0);
        dlaswp_(&w, at(a, n, 0, c0), &n, &k1, &k2, pivots, &inc);
        return;
      }
      const int c0 = right0 + b * kBlock;
      const int w = std::min(kBlock, n - c0);
      dlaswp_(&w, at(a, n, 0, c0), &n, &k1, &k2, pivots, &inc);
      dtrsm_("L", "L", "N", "U", &kb, &w, &one, at(a, n, k, k), &n, at(a, n, k, c0), &n);
      if (below > 0)
        dgemm_("N", "N", &below, &w, &kb, &minus_one, at(a, n, right0, k), &n, at(a, n, k, c0), &n, &one,
               at(a, n, right0, c0), &n);
      if (b < next_blocks && next_blocks_left.fetch_sub(1, std::memory_order_acq_rel) == 1) factorise_panel(right0);
    });
  }
  return !singular;
}

namespace {

void inverse_in_blocks(int n, const double* a, const int* pivots, double* inverse, int threads, bool offer) {
  if (n <= 0) return;
  const int team = lu_team(n, threads);
  const double one = 1.0;
  // inverse = U^-1 L^-1 P: block j of columns of L^-1 is zero above its
  // first column, so only the rows from there on are solved for; U^-1 is
  // then applied to the whole block.
  const int blocks = blocks_of(n);
  for_each_block(n, blocks, team, [&](int b) {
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
  }, offer);
  // The column interchanges of P, last first, for each band of rows on its
  // own: every element goes through the same swaps in the same order.
  // On the whole team even for fewer bands (see clib::run_blocks_on_team).
  const int bands = std::min(team, std::max(1, n / kSwapBandRows));
#pragma omp parallel for schedule(static, 1) num_threads(team) if (bands > 1)
  for (int band = 0; band < bands; ++band) {
    const int r0 = static_cast<int>(static_cast<long long>(n) * band / bands);
    const int r1 = static_cast<int>(static_cast<long long>(n) * (band + 1) / bands);
    for (int j = n - 2; j >= 0; --j) {
      const int p = pivots[j] - 1;
      if (p != j) std::swap_ranges(at(inverse, n, r0, j), at(inverse, n, r1, j), at(inverse, n, r0, p));
    }
  }
}

}  // namespace

void lu_inverse(int n, const double* a, const int* pivots, double* inverse, int threads) {
  inverse_in_blocks(n, a, pivots, inverse, threads, false);
}

void lu_inverse_offered(int n, const double* a, const int* pivots, double* inverse) {
  inverse_in_blocks(n, a, pivots, inverse, 1, true);
}

}  // namespace vv
