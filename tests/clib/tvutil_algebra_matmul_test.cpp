// mat_mat_mul_nxn against the plain triple loop written with std::fma, bit
// for bit: every kernel this processor runs, with and without threads and
// on teams that split the rows of r unevenly, across sizes that leave
// partial tiles and cross the depth blocks.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "clib/tvutil_algebra.h"
#include "clib/tvutil_algebra_matmul.h"

// The reference is written with std::fma; nothing else in it may be
// contracted.
#pragma GCC optimize("fp-contract=off")

namespace {

// An n x n matrix as separately allocated rows, listed in a shuffled order
// of allocation so that rows are not one contiguous block.
struct Rows {
  int n;
  std::vector<std::vector<double>> store;
  std::vector<double*> ptr;
  explicit Rows(int size) : n(size), store(size, std::vector<double>(size)), ptr(size) {
    for (int i = 0; i < n; ++i) ptr[i] = store[n - 1 - i].data();
  }
  double* const* rows() { return ptr.data(); }
};

// Values spread over many orders of magnitude and of both signs, so that
// any change in the order of additions changes the rounded sums.
Rows random_rows(int n, unsigned seed) {
  Rows m(n);
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> expo(-12, 12);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m.ptr[i][j] = std::ldexp(mant(gen), expo(gen));
  return m;
}

void naive(const Rows& a, const Rows& b, Rows& r) {
  const int n = a.n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.ptr[i][j] = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) r.ptr[i][j] = std::fma(a.ptr[i][k], b.ptr[k][j], r.ptr[i][j]);
}

// Garbage in r beforehand: the product must clear it.
Rows poisoned(int n) {
  Rows r(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.ptr[i][j] = std::numeric_limits<double>::quiet_NaN();
  return r;
}

bool bitwise_equal(const Rows& x, const Rows& y) {
  for (int i = 0; i < x.n; ++i)
    if (std::memcmp(x.ptr[i], y.ptr[i], sizeof(double) * x.n) != 0) return false;
  return true;
}

const int kSizes[] = {1, 2, 5, 47, 48, 49, 97, 200, 257, 300};

}  // namespace

TEST(MatMulNxn, EqualsThePlainLoopBitForBit) {
  for (int n : kSizes) {
    Rows a = random_rows(n, 11 + n), b = random_rows(n, 23 + n), want(n);
    naive(a, b, want);
    Rows r = poisoned(n);
    mat_mat_mul_nxn(a.rows(), b.rows(), r.rows(), n);
    EXPECT_TRUE(bitwise_equal(r, want)) << "n = " << n;
  }
}

// Teams for the threaded product: one thread (its share cut into several
// blocks of rows at n = 300), three (shares that differ by a panel of
// rows), eight (at n = 49 fewer panels of rows than threads).
const int kTeams[] = {1, 3, 8};

TEST(MatMulNxn, EveryKernelWithAndWithoutThreadsEqualsThePlainLoop) {
  const int saved = omp_get_max_threads();
  for (int n : kSizes) {
    Rows a = random_rows(n, 5 * n), b = random_rows(n, 7 * n + 1), want(n);
    naive(a, b, want);
    for (tvutil_matmul::Kernel k : tvutil_matmul::supported_kernels()) {
      Rows r = poisoned(n);
      tvutil_matmul::multiply(k, false, a.rows(), b.rows(), r.rows(), n);
      EXPECT_TRUE(bitwise_equal(r, want)) << "kernel " << static_cast<int>(k) << " n = " << n;
      for (int team : kTeams) {
        omp_set_num_threads(team);
        Rows rt = poisoned(n);
        tvutil_matmul::multiply(k, true, a.rows(), b.rows(), rt.rows(), n);
        omp_set_num_threads(saved);
        EXPECT_TRUE(bitwise_equal(rt, want))
            << "kernel " << static_cast<int>(k) << " team of " << team << " n = " << n;
      }
    }
  }
}

// Past order 1024 the depth blocks grow beyond 256 (here 264, the last one
// shorter) and the kernels see deeper chains; 1031 is neither a multiple of
// the tile's rows nor of its columns. The widest kernel only, which is the
// one the program runs here.
TEST(MatMulNxn, DeeperDepthBlocksOfALargeProductKeepTheBits) {
  const int n = 1031;
  Rows a = random_rows(n, 31), b = random_rows(n, 37), want(n);
  naive(a, b, want);
  const tvutil_matmul::Kernel k = tvutil_matmul::supported_kernels().back();
  for (bool threaded : {false, true}) {
    Rows r = poisoned(n);
    tvutil_matmul::multiply(k, threaded, a.rows(), b.rows(), r.rows(), n);
    EXPECT_TRUE(bitwise_equal(r, want)) << "threaded " << threaded;
  }
}

TEST(MatMulNxn, InsideAParallelRegionEachThreadGetsTheSameProduct) {
  const int n = 260;
  Rows a = random_rows(n, 3), b = random_rows(n, 4), want(n);
  naive(a, b, want);
  const int threads = 4;
  std::vector<Rows> results;
  for (int t = 0; t < threads; ++t) results.push_back(poisoned(n));
  int nested_calls = 0;
#pragma omp parallel num_threads(threads) reduction(+ : nested_calls)
  {
    const int t = omp_get_thread_num();
    mat_mat_mul_nxn(a.rows(), b.rows(), results[t].rows(), n);
    nested_calls += 1;
  }
  EXPECT_EQ(nested_calls, threads);
  for (int t = 0; t < threads; ++t) EXPECT_TRUE(bitwise_equal(results[t], want)) << "thread " << t;
}

TEST(MatMulNxn, NonPositiveSizeLeavesTheResultAlone) {
  Rows a = random_rows(2, 1), b = random_rows(2, 2), r = poisoned(2);
  mat_mat_mul_nxn(a.rows(), b.rows(), r.rows(), 0);
  mat_mat_mul_nxn(a.rows(), b.rows(), r.rows(), -3);
  EXPECT_TRUE(std::isnan(r.ptr[0][0]));
  EXPECT_TRUE(std::isnan(r.ptr[1][1]));
}

TEST(MatMulNxn, KnownSmallProduct) {
  Rows a(2), b(2), r(2);
  a.ptr[0][0] = 1, a.ptr[0][1] = 2, a.ptr[1][0] = 3, a.ptr[1][1] = 4;
  b.ptr[0][0] = 5, b.ptr[0][1] = 6, b.ptr[1][0] = 7, b.ptr[1][1] = 8;
  mat_mat_mul_nxn(a.rows(), b.rows(), r.rows(), 2);
  EXPECT_EQ(r.ptr[0][0], 19.0);
  EXPECT_EQ(r.ptr[0][1], 22.0);
  EXPECT_EQ(r.ptr[1][0], 43.0);
  EXPECT_EQ(r.ptr[1][1], 50.0);
}
