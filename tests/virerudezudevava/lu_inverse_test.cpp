// The blocked LU inversion of the Fock build: A times its inverse is the
// identity at sizes around the panel and block widths, also where every
// pivot needs a row interchange; a singular matrix is reported, also one
// that rounding leaves without a zero pivot; and the
// inverse is bitwise the same for every number of threads, also on one
// thread of a parallel region.
#include "lu_inverse.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Column-major n x n. `kind` 0: diagonally dominant; 1: large values below
// the diagonal, so that partial pivoting swaps rows at every step.
std::vector<double> test_matrix(int n, int kind) {
  std::vector<double> a(static_cast<size_t>(n) * n);
  std::uint64_t state = 12345u + static_cast<std::uint64_t>(n);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      double v = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
      if (kind == 0 && r == c) v += n;
      if (kind == 1 && r == (c + 1) % n) v += 4.0 * n;
      a[static_cast<size_t>(c) * n + r] = v;
    }
  return a;
}

// Factorises and inverts on a team of `threads` threads, or inside a
// parallel region (on one thread of it, as a batch entry) with `in_region`;
// whether both accepted the matrix.
bool invert(const std::vector<double>& a, int n, std::vector<double>& inverse, int threads = 4,
            bool in_region = false) {
  std::vector<double> lu = a;
  inverse.assign(a.size(), 0.0);
  std::vector<int> pivots(static_cast<size_t>(n));
  const int saved = omp_get_max_threads();
  omp_set_num_threads(threads);
  bool accepted = false;
  const auto run = [&] {
    double norm = 0.0;
    accepted = vv::lu_factorise(n, lu.data(), pivots.data(), &norm) &&
               vv::lu_inverse(n, lu.data(), pivots.data(), norm, inverse.data());
  };
  if (in_region) {
#pragma omp parallel
#pragma omp single
    run();
  } else {
    run();
  }
  omp_set_num_threads(saved);
  return accepted;
}

std::vector<double> inverse_of(const std::vector<double>& a, int n, int threads = 4, bool in_region = false) {
  std::vector<double> inverse;
  EXPECT_TRUE(invert(a, n, inverse, threads, in_region));
  return inverse;
}

// Largest deviation of A X from the identity.
double identity_error(const std::vector<double>& a, const std::vector<double>& x, int n) {
  double worst = 0.0;
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum += a[static_cast<size_t>(k) * n + r] * x[static_cast<size_t>(c) * n + k];
      worst = std::fmax(worst, std::fabs(sum - (r == c ? 1.0 : 0.0)));
    }
  return worst;
}

}  // namespace

TEST(LuInverse, TimesTheMatrixGivesTheIdentity) {
  for (int n : {1, 2, 7, 63, 64, 65, 95, 96, 97, 193, 260}) {
    for (int kind : {0, 1}) {
      const std::vector<double> a = test_matrix(n, kind);
      EXPECT_LT(identity_error(a, inverse_of(a, n), n), 1e-12) << "n = " << n << ", kind " << kind;
    }
  }
}

TEST(LuInverse, ReportsASingularMatrix) {
  // A zero column (in the first panel, in a later one) leaves an exactly
  // zero pivot, as LAPACK's factorisation reports it.
  for (int n : {3, 130}) {
    for (int column : {1, n - 20}) {
      if (column < 0) continue;
      std::vector<double> a = test_matrix(n, 1);
      for (int r = 0; r < n; ++r) a[static_cast<size_t>(column) * n + r] = 0.0;
      std::vector<int> pivots(static_cast<size_t>(n));
      double norm = 0.0;
      EXPECT_FALSE(vv::lu_factorise(n, a.data(), pivots.data(), &norm)) << n << ", column " << column;
    }
  }
}

TEST(LuInverse, ReportsANumericallySingularMatrix) {
  // [[1, 1], [1, 1 + d]] has the reciprocal condition number d / (2 + d)^2
  // in the 1-norm, about d / 4; the bound is 2 * DBL_EPSILON = 4.4e-16.
  std::vector<double> inverse;
  for (const double d : {4e-15, 1e-15})
    EXPECT_EQ(invert({1.0, 1.0, 1.0, 1.0 + d}, 2, inverse), d > 2e-15) << "d = " << d;
  // A norm beyond a double, or no number at all.
  EXPECT_FALSE(invert({1e308, 1e308, -1e308, 1e308}, 2, inverse));
  EXPECT_FALSE(invert({1.0, NAN, 0.0, 1.0}, 2, inverse));
  // A column that differs from another by 1e-15 of a third leaves no exact
  // zero pivot; refused on one thread, on a team and inside a region.
  for (int n : {130, 800}) {
    std::vector<double> a = test_matrix(n, 1);
    const int copy = n - 7, original = 5, third = n / 2;
    for (int r = 0; r < n; ++r)
      a[static_cast<size_t>(copy) * n + r] =
          a[static_cast<size_t>(original) * n + r] + 1e-15 * a[static_cast<size_t>(third) * n + r];
    for (int threads : {1, 4})
      for (bool in_region : {false, true})
        EXPECT_FALSE(invert(a, n, inverse, threads, in_region))
            << n << ", " << threads << " threads" << (in_region ? ", in a region" : "");
  }
}

TEST(LuInverse, SameBitsForEveryNumberOfThreads) {
  // From 768 on the blocks are shared out (below, every side of the
  // comparison would run on one thread): the first shared order, and one
  // whose last block of columns is cut short. Several rounds, since a block
  // that two threads got in each other's way in would show only at times.
  for (int n : {768, 1001}) {
    const std::vector<double> a = test_matrix(n, 1);
    const std::vector<double> one = inverse_of(a, n, 1);
    for (int round = 0; round < 3; ++round)
      for (int threads : {2, 3, 8}) EXPECT_EQ(inverse_of(a, n, threads), one) << n << ", " << threads << " threads";
    EXPECT_EQ(inverse_of(a, n, 8, true), one) << n << ", inside a region";
  }
}
