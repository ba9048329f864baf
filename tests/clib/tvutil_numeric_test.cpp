#include "clib/tvutil_numeric.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "run_capture.h"

namespace {

// ------------------------------------------------------------------ sorting

std::vector<int> iota_index(int n) {
  std::vector<int> idx(n);
  std::iota(idx.begin(), idx.end(), 0);
  return idx;
}

bool is_permutation_of_range(std::vector<int> idx) {
  std::sort(idx.begin(), idx.end());
  for (std::size_t i = 0; i < idx.size(); ++i)
    if (idx[i] != static_cast<int>(i)) return false;
  return true;
}

TEST(QuickSort, SmallExamples) {
  int keys[] = {3, 1, 2};
  int index[] = {0, 1, 2};
  quickSort_i(keys, index, 3);
  EXPECT_EQ(std::vector<int>(keys, keys + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(index, index + 3), (std::vector<int>{1, 2, 0}));

  const double dkeys[] = {0.5, -1.0, 2.0};
  int dindex[] = {0, 1, 2};
  quickSort_d(dkeys, dindex, 3);
  EXPECT_EQ(std::vector<int>(dindex, dindex + 3), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(std::vector<double>(dkeys, dkeys + 3), (std::vector<double>{0.5, -1.0, 2.0}));
}

TEST(QuickSort, NothingToSortTouchesNothing) {
  // Guard values around the arrays: n = 0 must not read or move anything
  // (the index array of n = 0 may be a dangling or empty pointer).
  for (int n : {0, 1}) {
    int keys[] = {7, -3};
    int index[] = {5, 9};
    quickSort_i(keys, index, n);
    EXPECT_EQ(keys[0], 7);
    EXPECT_EQ(index[0], 5);
    const double dkeys[] = {1.0, 0.0};
    int dindex[] = {1, 0};
    quickSort_d(dkeys, dindex, n);
    EXPECT_EQ(dindex[0], 1);
    EXPECT_EQ(dindex[1], 0);
  }
  std::vector<double> empty_keys;
  std::vector<int> empty_index;
  quickSort_d(empty_keys.data(), empty_index.data(), 0);  // ASan catches a read here
}

TEST(QuickSort, MatchesStdSortOnRandomArraysWithTies) {
  std::mt19937 gen(12345);
  for (int n : {2, 3, 5, 17, 100, 1000}) {
    for (int range : {1, 3, 1000000}) {  // range 1: all keys equal
      std::uniform_int_distribution<int> pick(0, range - 1);
      std::vector<int> keys(n);
      for (int& k : keys) k = pick(gen);
      const std::vector<int> original = keys;

      std::vector<int> index = iota_index(n);
      quickSort_i(keys.data(), index.data(), n);
      std::vector<int> expected = original;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(keys, expected) << "n=" << n << " range=" << range;
      ASSERT_TRUE(is_permutation_of_range(index));
      for (int i = 0; i < n; ++i) EXPECT_EQ(original[index[i]], keys[i]);

      std::vector<double> dkeys(n);
      for (int i = 0; i < n; ++i) dkeys[i] = original[i] * 0.25 - 3.0;
      const std::vector<double> dcopy = dkeys;
      std::vector<int> dindex = iota_index(n);
      quickSort_d(dkeys.data(), dindex.data(), n);
      EXPECT_EQ(dkeys, dcopy);
      ASSERT_TRUE(is_permutation_of_range(dindex));
      std::vector<double> dsorted(n), dexpected = dcopy;
      for (int i = 0; i < n; ++i) dsorted[i] = dkeys[dindex[i]];
      std::sort(dexpected.begin(), dexpected.end());
      EXPECT_EQ(dsorted, dexpected) << "n=" << n << " range=" << range;
    }
  }
}

// ------------------------------------------------------------------ random

// The combined generator written directly from its definition: two
// multiplicative congruential generators evaluated with 64-bit products and
// a remainder (no Schrage decomposition), plus the 32-entry shuffle table.
class ReferenceRan2 {
 public:
  // Process start: library seed 1000, second generator 123456789, table 0.
  ReferenceRan2() = default;

  void restart(long long seed) {
    x1_ = seed < 0 ? -seed : (seed == 0 ? 1 : seed);
    x2_ = x1_;
    for (int j = 39; j >= 0; --j) {
      x1_ = lcg1(x1_);
      if (j < 32) table_[j] = x1_;
    }
    y_ = table_[0];
  }

  double next() {
    x1_ = lcg1(x1_);
    x2_ = (40692LL * x2_) % 2147483399LL;
    const long long div = 1 + (2147483563LL - 1) / 32;
    const int j = static_cast<int>(y_ / div);
    y_ = table_[j] - x2_;
    table_[j] = x1_;
    if (y_ < 1) y_ += 2147483562LL;
    const double u = static_cast<double>(y_) / 2147483563.0;
    return std::min(u, 1.0 - 1.2e-7);
  }

  long long seed() const { return x1_; }
  void set_seed(long long s) { x1_ = s; }

 private:
  static long long lcg1(long long x) { return (40014LL * x) % 2147483563LL; }
  long long x1_ = 1000, x2_ = 123456789, y_ = 0;
  long long table_[32] = {0};
};

// Body of the fresh-process check; run only as a child (see below) so that
// nothing else has drawn from the process-wide state before.
TEST(RandomInFreshProcess, DISABLED_FirstValuesFollowTheRecurrence) {
  ReferenceRan2 ref;

  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(randUniform(), ref.next()) << "uniform " << i;

  // Gaussian: draw pairs until one lies inside the unit circle; the partner
  // comes back on the next call without a draw.
  double w1, w2, rsq;
  do {
    w1 = 2.0 * ref.next() - 1.0;
    w2 = 2.0 * ref.next() - 1.0;
    rsq = w1 * w1 + w2 * w2;
  } while (rsq >= 1.0 || rsq == 0.0);
  const double factor = std::sqrt(-2.0 * std::log(rsq) / rsq);
  EXPECT_DOUBLE_EQ(randGaussian(), w1 * factor);
  EXPECT_DOUBLE_EQ(randGaussian(), w2 * factor);
  EXPECT_DOUBLE_EQ(randUniform(), ref.next());  // the partner drew nothing

  EXPECT_DOUBLE_EQ(randExponential(), -std::log(ref.next()));

  const long long library_seed = ref.seed();

  // A non-positive seed restarts the shared state; the seed advances in place.
  std::int64_t seed = -7;
  ref.restart(-7);
  for (int i = 0; i < 40; ++i) {  // more than the table size
    const double u = ran2(&seed);
    EXPECT_DOUBLE_EQ(u, ref.next()) << "ran2 " << i;
    EXPECT_GT(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  EXPECT_EQ(seed, ref.seed());

  std::int64_t zero = 0;  // 0 starts like 1
  ref.restart(1);
  EXPECT_DOUBLE_EQ(ran2(&zero), ref.next());

  // randUniform keeps its own seed but shares the table and the second
  // generator that the restart above rebuilt.
  ref.set_seed(library_seed);
  EXPECT_DOUBLE_EQ(randUniform(), ref.next());
}

std::string self_exe() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, n) : std::string();
}

TEST(Random, FreshProcessGivesThePublishedSequences) {
  const auto r = tavro_test::run_program(
      self_exe(), {"--gtest_filter=RandomInFreshProcess.*", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

TEST(SelectReaction, FirstRunningSumAboveTarget) {
  const double rates[] = {1, 2, 3};
  const double zero_first[] = {0, 1};
  struct Case {
    const double* rates;
    int n;
    double a, b;
    int expected;
  } cases[] = {
      {rates, 3, 2.5, 1.0, 1}, {rates, 3, 1.5, 2.0, 2},  // target 3: sum must exceed it
      {rates, 3, 6.0, 1.0, -1}, {zero_first, 2, 0.0, 5.0, 1},
      {rates, 0, 0.0, 0.0, -1}, {rates, -1, 0.0, 0.0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(select_reaction(c.rates, c.n, c.a, c.b), c.expected) << c.a << "*" << c.b;
}

// ------------------------------------------------------------------ Runge-Kutta

double exp_rhs(double, double y) { return y; }

TEST(RungeKutta, ScalarStepIsTheFourthOrderTaylorPolynomial) {
  const double h = 0.1;
  EXPECT_NEAR(rk4_one(0.0, 1.0, h, exp_rhs), 1 + h + h * h / 2 + h * h * h / 6 + h * h * h * h / 24,
              1e-15);
}

std::vector<double> seen_x;

// Harmonic oscillator y0' = y1, y1' = -y0 (the matrix A with A^2 = -1).
rk4_array oscillator(double x, int n, const double* y) {
  seen_x.push_back(x);
  auto d = std::make_unique<double[]>(n);
  d[0] = y[1];
  d[1] = -y[0];
  return d;
}

TEST(RungeKutta, VectorStepMatchesClosedFormAndLeavesInputAlone) {
  // For y' = A y one step is (1 + hA + h^2A^2/2 + h^3A^3/6 + h^4A^4/24) y,
  // which with A^2 = -1 is (1 - h^2/2 + h^4/24) y + (h - h^3/6) A y.
  const double h = 0.3, x = 2.0;
  const double y[2] = {0.7, -0.2};
  seen_x.clear();
  const rk4_array out = rk4_vec(x, 2, y, h, oscillator);
  const double c = 1 - h * h / 2 + h * h * h * h / 24, s = h - h * h * h / 6;
  EXPECT_NEAR(out[0], c * y[0] + s * y[1], 1e-15);
  EXPECT_NEAR(out[1], c * y[1] - s * y[0], 1e-15);
  EXPECT_EQ(y[0], 0.7);
  EXPECT_EQ(y[1], -0.2);
  EXPECT_EQ(seen_x, (std::vector<double>{x, x + h / 2, x + h / 2, x + h}));
}

// ------------------------------------------------------------------ regression

TEST(LinearRegression, NoisyDataMatchesCenteredClosedForm) {
  const std::vector<double> x = {0, 1, 2, 3, 4.5}, y = {0.2, 0.9, 2.3, 2.8, 4.9};
  const int n = static_cast<int>(x.size());
  // Two-pass (centred) formulas, independent of the running sums.
  const double mx = std::accumulate(x.begin(), x.end(), 0.0) / n;
  const double my = std::accumulate(y.begin(), y.end(), 0.0) / n;
  double sxx = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  const double b_ref = sxy / sxx, a_ref = my - b_ref * mx;
  double rss = 0;
  for (int i = 0; i < n; ++i) rss += std::pow(y[i] - a_ref - b_ref * x[i], 2);

  double a, b, s;
  EXPECT_EQ(LinearRegression(x.data(), y.data(), n, &a, &b, &s), kRegressionOk);
  EXPECT_NEAR(a, a_ref, 1e-12);
  EXPECT_NEAR(b, b_ref, 1e-12);
  EXPECT_NEAR(s, std::sqrt(rss / (n - 2)), 1e-12);
}

TEST(LinearRegression, CollinearPointsGiveZeroErrorNotNaN) {
  double a, b, s;
  const double x1[] = {0, 1, 2}, y1[] = {1, 3, 5};
  EXPECT_EQ(LinearRegression(x1, y1, 3, &a, &b, &s), kRegressionOk);
  EXPECT_DOUBLE_EQ(a, 1.0);
  EXPECT_DOUBLE_EQ(b, 2.0);
  EXPECT_EQ(s, 0.0);

  // On this line the residual sum rounds to a tiny negative number.
  double x2[3], y2[3];
  for (int i = 0; i < 3; ++i) {
    x2[i] = 0.1 * i + 0.3;
    y2[i] = 0.1 + 0.7 * x2[i];
  }
  EXPECT_EQ(LinearRegression(x2, y2, 3, &a, &b, &s), kRegressionOk);
  EXPECT_FALSE(std::isnan(s));
  EXPECT_LT(s, 1e-8);
  EXPECT_NEAR(b, 0.7, 1e-12);
}

TEST(LinearRegression, DegenerateAndTooFewPointsAreDistinctFailures) {
  double a = 9, b = 9, s = 9;
  const double same_x[] = {2, 2, 2}, y[] = {1, 5, 3};
  EXPECT_EQ(LinearRegression(same_x, y, 3, &a, &b, &s), kRegressionDegenerate);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(s, 0.0);

  a = b = s = 9;
  testing::internal::CaptureStderr();
  EXPECT_EQ(LinearRegression(same_x, y, 2, &a, &b, &s), kRegressionTooFewPoints);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not enough data [2] (at least n > 2)!\n");
  EXPECT_EQ(a + b + s, 0.0);
}

}  // namespace
