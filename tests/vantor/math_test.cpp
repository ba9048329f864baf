// Factorials, distances, the spherical transformation against its printed
// values, the Boys table and gammaf against independent evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "vantor/boys.h"
#include "vantor/initialize.h"
#include "vantor/math_tables.h"
#include "vantor/records.h"

namespace {

using namespace vantor;

// Reference Boys function, independent of the program's Legendre series:
// F_m(T) = exp(-T) sum_k (2T)^k / ((2m+1)(2m+3)...(2m+2k+1)), all terms
// positive, summed in extended precision.
long double boys_reference(int m, long double t) {
  long double term = 1.0L / (2 * m + 1), sum = term;
  for (int k = 1; k < 2000; ++k) {
    term *= 2 * t / (2 * m + 2 * k + 1);
    sum += term;
    if (term < 1e-22L * sum) break;
  }
  return std::exp(-t) * sum;
}

class VantorMath : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initialize();
    mathcon();
    transc();
    crftable();
  }
};

TEST_F(VantorMath, Factorials) {
  EXPECT_EQ(rmath.dfac(-1), 1.0);
  EXPECT_EQ(rmath.dfac(0), 1.0);
  EXPECT_EQ(rmath.dfac(5), 15.0);
  EXPECT_EQ(rmath.dfac(8), 384.0);
  EXPECT_DOUBLE_EQ(rmath.dfac(61), std::pow(2.0, 31) * std::tgamma(31.5) / std::sqrt(M_PI));
  EXPECT_EQ(rmath.fact(0), 1.0);
  for (int k = 1; k <= 30; ++k) EXPECT_DOUBLE_EQ(rmath.fact(k), std::tgamma(k + 1.0)) << k;
  EXPECT_EQ(rmath.ident(2, 2), 1.0);
  EXPECT_EQ(rmath.ident(1, 3), 0.0);
}

TEST_F(VantorMath, DistancesAndPairVector) {
  imoleculed.natom = 3;
  const double xyz[3][3] = {{0, 0, 0}, {1, 2, 2}, {-1, 0, 0}};
  for (int a = 1; a <= 3; ++a)
    for (int c = 1; c <= 3; ++c) rmolecule.coord(c, a) = xyz[a - 1][c - 1];
  sdist();
  EXPECT_EQ(rmoleculed.dist2(1, 2), 9.0);
  EXPECT_EQ(rmoleculed.dist2(3, 2), 12.0);
  EXPECT_EQ(rmoleculed.dist2(2, 3), 12.0);
  atomdis(2, 3, rmoleculed.vab, rmoleculed.ab2);
  EXPECT_EQ(rmoleculed.ab2, 12.0);
  EXPECT_EQ(rmoleculed.vab(1), 2.0);
  EXPECT_EQ(rmoleculed.vab(3), 2.0);
  atomdis(2, 2, rmoleculed.vab, rmoleculed.ab2);
  EXPECT_EQ(rmoleculed.ab2, 0.0);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(rmoleculed.vab(c), 0.0);
}

// Every entry of sphtr (zeros included) against the printed coefficients.
TEST_F(VantorMath, SphericalTransformationTable) {
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r5 = std::sqrt(5.0), r6 = std::sqrt(6.0),
               r10 = std::sqrt(10.0), r30 = std::sqrt(30.0);
  double want[7][10][4] = {};  // [m + L][c - 1][L]
  auto set = [&](int l, int m, int c, double v) { want[m + l][c - 1][l] = v; };
  set(0, 0, 1, 1);
  set(1, -1, 2, 1), set(1, 0, 3, 1), set(1, 1, 1, 1);
  // d: xx xy xz yy yz zz
  set(2, -2, 2, 1), set(2, -1, 5, 1), set(2, 0, 6, 1), set(2, 0, 1, -0.5), set(2, 0, 4, -0.5), set(2, 1, 3, 1);
  set(2, 2, 1, r3 / 2), set(2, 2, 4, -r3 / 2);
  // f: xxx xxy xxz xyy xyz xzz yyy yyz yzz zzz
  set(3, -3, 2, 3 * r2 / 4), set(3, -3, 7, -r10 / 4);
  set(3, -2, 5, 1);
  set(3, -1, 9, r30 / 5), set(3, -1, 2, -r30 / 20), set(3, -1, 7, -r6 / 4);
  set(3, 0, 10, 1), set(3, 0, 3, -3 * r5 / 10), set(3, 0, 8, -3 * r5 / 10);
  set(3, 1, 6, r30 / 5), set(3, 1, 1, -r6 / 4), set(3, 1, 4, -r30 / 20);
  set(3, 2, 3, r3 / 2), set(3, 2, 8, -r3 / 2);
  set(3, 3, 1, r10 / 4), set(3, 3, 4, -3 * r2 / 4);
  for (int l = 0; l <= 3; ++l)
    for (int s = 1; s <= 7; ++s)
      for (int c = 1; c <= 10; ++c)
        EXPECT_NEAR(rmath.sphtr(s, c, l), want[s - 1][c - 1][l], 1e-15)
            << "L " << l << " m " << s - l - 1 << " c " << c;
  EXPECT_NEAR(rmath.sphtr(5, 1, 2), 0.8660254037844386, 2e-16);
  EXPECT_EQ(rmath.sphtr(3, 6, 2), 1.0);
}

TEST_F(VantorMath, BoysTableToFullPrecision) {
  double worst = 0.0;
  for (int i = 1; i <= 120; ++i)
    for (int m = 0; m <= 19; ++m) {
      const long double ref = boys_reference(m, 0.1L * i);
      const double rel = double(std::fabs((rmath.boys(i, m) - ref) / ref));
      worst = std::max(worst, rel);
      EXPECT_LT(rel, 1e-14) << "T " << 0.1 * i << " m " << m;
    }
  std::printf("Boys table: largest relative error %.2e\n", worst);
  EXPECT_NEAR(rmath.boys(10, 0), 0.746824132812427, 1e-15);
  // The closed form F_0(T) = sqrt(pi / T) erf(sqrt T) / 2.
  for (int i = 1; i <= 120; ++i) {
    const double t = 0.1 * i;
    EXPECT_NEAR(rmath.boys(i, 0), 0.5 * std::sqrt(M_PI / t) * std::erf(std::sqrt(t)), 2e-16) << t;
  }
}

// gammaf at the boundaries of its branches and over T = 0..60 for every
// order it serves.
TEST_F(VantorMath, GammafBranchesAndAccuracy) {
  double f[kBoysMaxOrder + 1];
  for (double t : {0.0, 1e-14}) {
    gammaf(f, t, kBoysMaxOrder);
    for (int m = 0; m <= kBoysMaxOrder; ++m) EXPECT_EQ(f[m], 1.0 / (2 * m + 1)) << t;
  }
  const double boundaries[] = {1e-13, 0.04,      0.05, 0.0999,    11.95, 12.0,      12.000001, 15.0, 15.000001,
                               18.0,  18.000001, 24.0, 24.000001, 30.0,  30.000001, 40.0,      43.0, 60.0};
  for (int top = 0; top <= kBoysMaxOrder; ++top)
    for (double t : boundaries) {
      gammaf(f, t, top);
      for (int m = 0; m <= top; ++m) {
        const long double ref = boys_reference(m, t);
        EXPECT_LT(std::fabs((f[m] - ref) / ref), 2e-13L) << "T " << t << " m " << m << " of " << top;
      }
      EXPECT_NEAR(f[0], 0.5 * std::sqrt(M_PI / t) * std::erf(std::sqrt(t)), 2e-13 * f[0]) << t;
    }
  // Over the whole range, by branch.
  double worst_taylor = 0.0, worst_asymptotic = 0.0;
  for (int step = 1; step <= 60000; ++step) {
    const double t = 0.001 * step;
    gammaf(f, t, kBoysMaxOrder);
    for (int m = 0; m <= kBoysMaxOrder; ++m) {
      const double rel = double(std::fabs((f[m] - boys_reference(m, t)) / boys_reference(m, t)));
      double& worst = t <= 12.0 ? worst_taylor : worst_asymptotic;
      worst = std::max(worst, rel);
    }
  }
  std::printf("gammaf, orders 0..13: largest relative error %.2e for T <= 12, %.2e for 12 < T <= 60\n", worst_taylor,
              worst_asymptotic);
  // Measured: 1.1e-13 up to T = 12 (the six-term Taylor step over at most
  // half a grid spacing) and 1.0e-14 above.
  EXPECT_LT(worst_taylor, 2e-13);
  EXPECT_LT(worst_asymptotic, 2e-14);
}

}  // namespace
