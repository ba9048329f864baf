// mat_mat_mul_nxn: the product of two n x n matrices held as row pointers.
//
// Every element comes out bitwise as the plain loop written with std::fma
// gives it: r cleared, then r[i][j] = fma(a[i][k], b[k][j], r[i][j]) for
// k = 0, 1, ..., n-1 in increasing order. The blocked scheme below keeps
// that: the depth blocks are taken in increasing k, and each register tile
// starts from zero (first depth block) or loads its part of r, adds its
// block's products in increasing k with one fused multiply-add each and
// stores it back. Only the order in which
// *different* elements are computed changes. The fused step halves the
// instructions per product and keeps the whole computation at one rounding
// per step, the same on every processor: kernels without hardware FMA use
// std::fma, which rounds identically. Compiler contraction stays off for the
// file so that no other expression silently changes its rounding.
#include "clib/tvutil_algebra.h"
#include "clib/tvutil_algebra_matmul.h"
#include "clib/matrix_storage.h"

#include <immintrin.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__clang__)
#pragma clang fp contract(off)
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace tvutil_matmul {
namespace {

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace k512 {
typedef double vd __attribute__((vector_size(64)));
inline vd splat(double x) { return _mm512_set1_pd(x); }
inline vd madd(vd x, vd y, vd z) { return _mm512_fmadd_pd(x, y, z); }
#define MM_W 8
#define MM_MR 8
#define MM_NV 3
#include "clib/tvutil_algebra_microkernel.inc"
#undef MM_W
#undef MM_MR
#undef MM_NV
}  // namespace k512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace k256 {
typedef double vd __attribute__((vector_size(32)));
inline vd splat(double x) { return _mm256_set1_pd(x); }
inline vd madd(vd x, vd y, vd z) { return _mm256_fmadd_pd(x, y, z); }
#define MM_W 4
#define MM_MR 6
#define MM_NV 2
#include "clib/tvutil_algebra_microkernel.inc"
#undef MM_W
#undef MM_MR
#undef MM_NV
}  // namespace k256
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Processors without FMA instructions: std::fma in software, slow but
// rounding exactly as the vector kernels do.
namespace k128 {
typedef double vd __attribute__((vector_size(16)));
inline vd splat(double x) { return vd{x, x}; }
inline vd madd(vd x, vd y, vd z) { return vd{std::fma(x[0], y[0], z[0]), std::fma(x[1], y[1], z[1])}; }
#define MM_W 2
#define MM_MR 4
#define MM_NV 2
#include "clib/tvutil_algebra_microkernel.inc"
#undef MM_W
#undef MM_MR
#undef MM_NV
}  // namespace k128

using TileFn = void (*)(int, const double*, const double*, double* const*, bool);

// Depth of one block: 256 keeps a packed panel of b (kc x nr) in the
// level-1 cache. Each depth block is one more pass over r, and once r
// outgrows the shared cache (order 2000 is 32 MB) those passes go to
// memory. There the 8 x 24 tile runs faster with up to four passes of
// depth up to 512, its panel then coming from level 2 (order 2000 on one
// Zen 5 core: 98 against 91 GFLOPS); the 6 x 8 tile of AVX2 runs 15 %
// slower so, and keeps 256.
constexpr int kKCTarget = 256;

struct TileKernel {
  int mr;
  int nr;
  int kc_max;  // the deepest depth block
  TileFn tile;
};

constexpr int kMaxMR = 8;
constexpr int kMaxNR = 24;

TileKernel tile_kernel(Kernel k) {
  switch (k) {
    case Kernel::avx512:
      return {k512::kMR, k512::kNR, 512, k512::tile};
    case Kernel::avx2_fma:
      return {k256::kMR, k256::kNR, kKCTarget, k256::tile};
    case Kernel::generic:
      break;
  }
  return {k128::kMR, k128::kNR, kKCTarget, k128::tile};
}

int depth_block(const TileKernel& k, int n) {
  const int quarter = (n + 3) / 4;
  return std::max(kKCTarget, std::min(k.kc_max, (quarter + 7) / 8 * 8));
}

// Rows of a per packed block (level 2): one thread, and each share of a
// team; columns of b per packed block (shared level).
constexpr int kMCTarget = 96;
constexpr int kMCTeamTarget = 128;
constexpr int kNC = 4096;

// Cache-line aligned scratch of doubles, released on scope exit. The packed
// b of a threaded product is an n x n block, and lies on huge pages kept for
// the next product like the matrices'.
class Scratch {
 public:
  explicit Scratch(std::size_t n) : p_(static_cast<double*>(clib::allocate_block(n * sizeof(double), 64))) {
    if (!p_) throw std::bad_alloc();
  }
  ~Scratch() { clib::release_block(p_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  double* get() const { return p_; }

 private:
  double* p_;
};

// Columns col .. col+w-1 of rows row .. row+kc-1 of b, as kc rows of nr
// values, zero-padded beyond w.
void pack_b_panel(const double* const* b, int row, int kc, int col, int w, int nr, double* out) {
  for (int p = 0; p < kc; ++p) {
    const double* src = b[row + p] + col;
    double* dst = out + static_cast<std::size_t>(p) * nr;
    for (int j = 0; j < w; ++j) dst[j] = src[j];
    for (int j = w; j < nr; ++j) dst[j] = 0.0;
  }
}

// Rows row .. row+mc-1, columns col .. col+kc-1 of a, as panels of mr rows;
// within a panel, for each depth index the mr values of its rows. Missing
// rows of the last panel are zero.
void pack_a_block(const double* const* a, int row, int mc, int col, int kc, int mr, double* out) {
  for (int ir = 0; ir < mc; ir += mr) {
    double* panel = out + static_cast<std::size_t>(ir) * kc;
    const int h = std::min(mr, mc - ir);
    for (int i = 0; i < h; ++i) {
      const double* src = a[row + ir + i] + col;
      for (int p = 0; p < kc; ++p) panel[static_cast<std::size_t>(p) * mr + i] = src[p];
    }
    for (int i = h; i < mr; ++i)
      for (int p = 0; p < kc; ++p) panel[static_cast<std::size_t>(p) * mr + i] = 0.0;
  }
}

// One tile of r at (row, col) of h x w (at most mr x nr). Partial tiles at
// the borders go through a local copy so the kernel always sees a full one.
// The first depth block starts from zero instead of reading r, which is
// what clearing r first and adding to it would give, without the pass.
void run_tile(const TileKernel& k, int kc, const double* ap, const double* bp, double* const* r, int row,
              int col, int h, int w, bool accumulate) {
  double* rows[kMaxMR];
  if (h == k.mr && w == k.nr) {
    for (int i = 0; i < h; ++i) rows[i] = r[row + i] + col;
    k.tile(kc, ap, bp, rows, accumulate);
    return;
  }
  double local[kMaxMR * kMaxNR] = {};
  for (int i = 0; i < k.mr; ++i) rows[i] = local + i * k.nr;
  if (accumulate)
    for (int i = 0; i < h; ++i) std::memcpy(rows[i], r[row + i] + col, sizeof(double) * w);
  k.tile(kc, ap, bp, rows, accumulate);
  for (int i = 0; i < h; ++i) std::memcpy(r[row + i] + col, rows[i], sizeof(double) * w);
}

// The tiles of one block of rows of r (ic .. ic+mc-1) for the depth block
// packed in `ap` and the column panels of b packed in `bp`.
void row_block_tiles(const TileKernel& k, int kc, const double* ap, const double* bp, int panels, int col0,
                     int ncols, double* const* r, int ic, int mc, bool accumulate) {
  const std::size_t panel_size = static_cast<std::size_t>(kc) * k.nr;
  for (int q = 0; q < panels; ++q) {
    const int col = col0 + q * k.nr;
    const int w = std::min(k.nr, ncols - q * k.nr);
    for (int ir = 0; ir < mc; ir += k.mr)
      run_tile(k, kc, ap + static_cast<std::size_t>(ir) * kc, bp + q * panel_size, r, ic + ir, col,
               std::min(k.mr, mc - ir), w, accumulate);
  }
}

// From this order on a product is shared out over threads.
constexpr int kThreadedMinN = 192;

// One thread: b is packed one depth block by up to kNC columns at a
// time, which keeps the scratch small (batch mode runs many of these at once).
void serial_product(const TileKernel& k, const double* const* a, const double* const* b, double* const* r,
                    int n, int mc_block) {
  const int nc_max = std::min(kNC, n);
  const int kc_block = depth_block(k, n);
  Scratch bpack(static_cast<std::size_t>(kc_block) * ((nc_max + k.nr - 1) / k.nr) * k.nr);
  Scratch apack(static_cast<std::size_t>(kc_block) * mc_block);
  const int row_blocks = (n + mc_block - 1) / mc_block;
  for (int jc = 0; jc < n; jc += kNC) {
    const int nc = std::min(kNC, n - jc);
    const int panels = (nc + k.nr - 1) / k.nr;
    for (int pc = 0; pc < n; pc += kc_block) {
      const int kc = std::min(kc_block, n - pc);
      const std::size_t panel_size = static_cast<std::size_t>(kc) * k.nr;
      for (int q = 0; q < panels; ++q)
        pack_b_panel(b, pc, kc, jc + q * k.nr, std::min(k.nr, nc - q * k.nr), k.nr, bpack.get() + q * panel_size);
      for (int blk = 0; blk < row_blocks; ++blk) {
        const int ic = blk * mc_block;
        const int mc = std::min(mc_block, n - ic);
        pack_a_block(a, ic, mc, pc, kc, k.mr, apack.get());
        row_block_tiles(k, kc, apack.get(), bpack.get(), panels, jc, nc, r, ic, mc, pc > 0);
      }
    }
  }
}

// Several threads: all of b is packed once, together, and then each thread
// takes an equal share of the panels of rows of r, in one piece, and goes
// through it in blocks of about mc_target rows, each block through every
// depth block in increasing order, with no further synchronisation. Equal
// shares and not blocks handed out in turn: 2000 rows make 21 blocks of 96,
// three rounds of eight threads with three of them idle in the last.
void threaded_product(const TileKernel& k, const double* const* a, const double* const* b, double* const* r,
                      int n, int mc_target) {
  const int panels = (n + k.nr - 1) / k.nr;
  const int kc_block = depth_block(k, n);
  const int depth_blocks = (n + kc_block - 1) / kc_block;
  const std::size_t depth_stride = static_cast<std::size_t>(kc_block) * panels * k.nr;
  Scratch bpack(depth_stride * depth_blocks);
  const int row_panels = (n + k.mr - 1) / k.mr;
  // The whole team even when there are fewer panels of rows than threads:
  // the spare ones help pack b, and a smaller team would make the runtime
  // end the other threads and start them anew for the next region.
#pragma omp parallel
  {
#pragma omp for schedule(static) collapse(2)
    for (int d = 0; d < depth_blocks; ++d)
      for (int q = 0; q < panels; ++q) {
        const int pc = d * kc_block;
        const int kc = std::min(kc_block, n - pc);
        pack_b_panel(b, pc, kc, q * k.nr, std::min(k.nr, n - q * k.nr), k.nr,
                     bpack.get() + d * depth_stride + static_cast<std::size_t>(q) * kc * k.nr);
      }
    // (implicit barrier: b is packed before anyone uses it)
    const int team = omp_get_num_threads(), t = omp_get_thread_num();
    const int first = static_cast<int>(static_cast<long long>(row_panels) * t / team);
    const int share = static_cast<int>(static_cast<long long>(row_panels) * (t + 1) / team) - first;
    if (share > 0) {
      const int blocks = (share * k.mr + mc_target - 1) / mc_target;
      const int mc_block = (share + blocks - 1) / blocks * k.mr;
      const int row_end = std::min(n, (first + share) * k.mr);
      Scratch apack(static_cast<std::size_t>(kc_block) * mc_block);
      for (int ic = first * k.mr; ic < row_end; ic += mc_block) {
        const int mc = std::min(mc_block, row_end - ic);
        for (int d = 0; d < depth_blocks; ++d) {
          const int pc = d * kc_block;
          const int kc = std::min(kc_block, n - pc);
          pack_a_block(a, ic, mc, pc, kc, k.mr, apack.get());
          row_block_tiles(k, kc, apack.get(), bpack.get() + d * depth_stride, panels, 0, n, r, ic, mc, d > 0);
        }
      }
    }
  }
}

void blocked_product(const TileKernel& k, bool threaded, const double* const* a, const double* const* b,
                     double* const* r, int n) {
  const int mc_block = std::max(k.mr, kMCTarget / k.mr * k.mr);
  if (threaded)
    threaded_product(k, a, b, r, n, kMCTeamTarget);
  else
    serial_product(k, a, b, r, n, mc_block);
}

// Small products: the row-accumulating loop order, no scratch.
void small_product(const double* const* a, const double* const* b, double* const* r, int n) {
  for (int i = 0; i < n; ++i) {
    double* ri = r[i];
    for (int k = 0; k < n; ++k) {
      const double aik = a[i][k];
      const double* bk = b[k];
      for (int j = 0; j < n; ++j) ri[j] = std::fma(aik, bk[j], ri[j]);
    }
  }
}

constexpr int kSmallN = 48;

}  // namespace

std::vector<Kernel> supported_kernels() {
  __builtin_cpu_init();  // harmless when already done; needed if called from a static constructor
  std::vector<Kernel> ks{Kernel::generic};
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) ks.push_back(Kernel::avx2_fma);
  if (__builtin_cpu_supports("avx512f")) ks.push_back(Kernel::avx512);
  return ks;
}

void multiply(Kernel kernel, bool threaded, const double* const* a, const double* const* b, double* const* r,
              int n) {
  blocked_product(tile_kernel(kernel), threaded, a, b, r, n);
}

}  // namespace tvutil_matmul

void mat_mat_mul_nxn(const double* const* a, const double* const* b, double* const* r, int n) {
  if (n <= 0) return;
  if (n < tvutil_matmul::kSmallN) {
    for (int i = 0; i < n; ++i) std::fill(r[i], r[i] + n, 0.0);
    tvutil_matmul::small_product(a, b, r, n);
    return;
  }
  const bool threaded = n >= tvutil_matmul::kThreadedMinN && !omp_in_parallel() && omp_get_max_threads() > 1;
  tvutil_matmul::multiply(tvutil_matmul::supported_kernels().back(), threaded, a, b, r, n);
}
