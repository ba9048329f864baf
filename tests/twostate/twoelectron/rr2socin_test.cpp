// The two-electron spin-orbit block of one shell quartet against finite
// differences of libint2's repulsion integrals, its permutation symmetries,
// the screens and the direction rule of the recurrence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "libint_eri.h"
#include "twostate/rr2socin.h"
#include "vantor/boys.h"
#include "vantor/math_tables.h"

namespace {

using twoel_test::RefShell;
using twostate::Soc2Quartet;

// An f shell, the highest type used here, has ncart(3) = 4 * 5 / 2 = 10 components. Each of the
// four AO indices of a block runs over this many slots, whatever the shell.
constexpr int kNcmax = 10;

struct Tables {
  Tables() {
    vantor::mathcon();
    vantor::crftable();
  }
};

// The function-local static runs the table builders on the first call and never again, so block_of
// can call this before each quartet at no cost.
void need_tables() { static Tables t; }

int ncart(int l) { return (l + 1) * (l + 2) / 2; }

// Four distinct, non-coplanar centres, bohr.
const std::array<double, 3> kCentres[4] = {
    {{0.10, -0.20, 0.30}}, {{1.05, 0.55, -0.25}}, {{-0.60, 0.95, 0.70}}, {{0.45, -0.85, 1.35}}};

// The returned quartet keeps pointers into the expo and coef vectors of s, so s must outlive it.
// Centres are copied.
Soc2Quartet quartet(const RefShell* s) {
  Soc2Quartet q;
  twostate::Soc2Shell* sh[4] = {&q.a, &q.b, &q.c, &q.d};
  double* cen[4] = {q.cena, q.cenb, q.cenc, q.cend};
  for (int n = 0; n < 4; ++n) {
    sh[n]->l = s[n].l;
    sh[n]->nprim = int(s[n].expo.size());
    sh[n]->expo = s[n].expo.data();
    sh[n]->coef = s[n].coef.data();
    for (int i = 0; i < 3; ++i) cen[n][i] = s[n].centre[std::size_t(i)];
  }
  // The loop below adds into both squares, hence the start at 0. For kCentres 0 and 1, A - B =
  // (-0.95, -0.75, 0.55) and ab2 = 0.9025 + 0.5625 + 0.3025 = 1.7675.
  q.ab2 = q.cd2 = 0;
  for (int i = 0; i < 3; ++i) {
    q.vab[i] = q.cena[i] - q.cenb[i];
    q.vcd[i] = q.cenc[i] - q.cend[i];
    q.ab2 += q.vab[i] * q.vab[i];
    q.cd2 += q.vcd[i] * q.vcd[i];
  }
  return q;
}

// The block starts at -1, so an element the kernel fails to write cannot pass for a computed 0.
// The work area is static and carries over from one quartet to the next, which also means that two
// threads must not call this together.
std::vector<double> block_of(const RefShell* s, const twostate::Soc2Screens& screens = {}) {
  need_tables();
  static twostate::Soc2Work work(3);
  std::vector<double> block(std::size_t(kNcmax) * kNcmax * kNcmax * kNcmax * 3, -1.0);
  twostate::soc2_block(quartet(s), screens, kNcmax, work, block.data());
  return block;
}

// Here i runs fastest and r slowest, with kNcmax as the stride even for small shells: i = 1, j = 2
// and the rest 0 is entry 21, and r = 1 starts at entry 10000. The libint reference is packed the
// other way round, with l fastest.
double at(const std::vector<double>& block, int i, int j, int k, int l, int r) {
  const std::size_t n = kNcmax;
  return block[(((std::size_t(r) * n + std::size_t(l)) * n + std::size_t(k)) * n + std::size_t(j)) * n +
               std::size_t(i)];
}

// Valid for l = 0 to 3 only, as l indexes the literal; l = 2, 1, 3, 1 gives "dpfp".
std::string label(const RefShell* s) {
  std::string t;
  for (int n = 0; n < 4; ++n) t += "spdf"[s[n].l];
  return t;
}

// Every element of the quartet's block against the finite differences; the
// entries outside the shells' components must be 0.
void expect_matches_differences(const RefShell* s, double tol) {
  static twoel_test::LibintEri libint;
  // With h = 1e-3 the rounding part of the reference error, 1e-16 / h^2, is about 1e-10, well
  // under the tolerances the tests pass in.
  const std::vector<double> ref = libint.soc_by_differences(s[0], s[1], s[2], s[3], 1.0e-3);
  const std::vector<double> blk = block_of(s);
  const int na = ncart(s[0].l), nb = ncart(s[1].l), nc = ncart(s[2].l), nd = ncart(s[3].l);
  const std::size_t nref = std::size_t(na * nb * nc * nd);
  double largest = 0;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < kNcmax; ++i)
      for (int j = 0; j < kNcmax; ++j)
        for (int k = 0; k < kNcmax; ++k)
          for (int l = 0; l < kNcmax; ++l) {
            const double got = at(blk, i, j, k, l, r);
            // The reference has no entries for these slots, so they must be handled before ref is
            // indexed.
            if (i >= na || j >= nb || k >= nc || l >= nd) {
              ASSERT_EQ(got, 0.0) << label(s) << " outside the shells at " << i << j << k << l << r;
              continue;
            }
            // The reference is packed by the real component counts. With nb = 3, nc = 6, nd = 1,
            // element i = 1, j = 2, k = l = 0 sits at (1 * 3 + 2) * 6 = 30 within its component.
            const double want = ref[std::size_t(r) * nref + ((std::size_t(i) * nb + j) * nc + k) * nd + l];
            largest = std::max(largest, std::fabs(want));
            ASSERT_NEAR(got, want, tol) << label(s) << " element (" << i << j << k << l << ") component " << r;
          }
  // a block of zeros on both sides would prove nothing
  EXPECT_GT(largest, 1.0e-3) << label(s);
}

RefShell primitive(int l, double expo, int centre) { return RefShell{l, {expo}, {1.0}, kCentres[centre]}; }

TEST(Rr2socin, EveryShellTypeInEveryPositionMatchesFiniteDifferences) {
  const double expo[4] = {0.9, 0.7, 1.1, 0.8};
  for (int la = 0; la <= 3; ++la)
    for (int lb = 0; lb <= 3; ++lb)
      for (int lc = 0; lc <= 3; ++lc)
        for (int ld = 0; ld <= 3; ++ld) {
          const RefShell s[4] = {primitive(la, expo[0], 0), primitive(lb, expo[1], 1), primitive(lc, expo[2], 2),
                                 primitive(ld, expo[3], 3)};
          expect_matches_differences(s, 2.0e-8);
          // A fatal assertion in the helper returns from the helper alone. Without this check the
          // loop would go on through the rest of the 4^4 = 256 quartets and repeat the failure.
          if (HasFatalFailure()) return;
        }
}

TEST(Rr2socin, ContractedShellsSumTheirPrimitiveQuartets) {
  // The contraction lengths 3, 2, 2 and 2 give 24 primitive quartets that the kernel has to sum
  // into one block.
  const RefShell s[4] = {RefShell{1, {3.1, 0.8, 0.3}, {0.2, 0.5, 0.4}, kCentres[0]},
                         RefShell{2, {1.4, 0.5}, {0.6, 0.5}, kCentres[1]},
                         RefShell{0, {2.2, 0.4}, {0.3, 0.7}, kCentres[2]},
                         RefShell{1, {0.9, 0.35}, {0.5, 0.6}, kCentres[3]}};
  expect_matches_differences(s, 2.0e-8);
}

TEST(Rr2socin, ShellsSharingCentresMatchFiniteDifferences) {
  // A = C and B = D: the recurrence's geometry terms vanish in part.
  const RefShell s[4] = {primitive(1, 0.9, 0), primitive(2, 0.7, 1), primitive(2, 1.1, 0), primitive(1, 0.8, 1)};
  expect_matches_differences(s, 2.0e-8);
}

// Exchanging a and b changes the sign; exchanging c and d does not.
TEST(Rr2socin, PermutationSymmetries) {
  // Four different exponents and centres, so that no symmetry of the input itself can hide a wrong
  // sign or a swapped index.
  const RefShell s[4] = {primitive(2, 0.9, 0), primitive(1, 0.7, 1), primitive(3, 1.1, 2), primitive(1, 0.8, 3)};
  const RefShell ba[4] = {s[1], s[0], s[2], s[3]};
  const RefShell dc[4] = {s[0], s[1], s[3], s[2]};
  const auto v = block_of(s), vba = block_of(ba), vdc = block_of(dc);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < ncart(2); ++i)
      for (int j = 0; j < ncart(1); ++j)
        for (int k = 0; k < ncart(3); ++k)
          for (int l = 0; l < ncart(1); ++l) {
            // The tolerance is relative for elements above 1 in size and stays at 1e-13 below
            // that, where a relative bound would become too tight near zero.
            const double x = at(v, i, j, k, l, r), tol = 1e-13 * std::max(1.0, std::fabs(x));
            EXPECT_NEAR(at(vba, j, i, k, l, r), -x, tol);
            EXPECT_NEAR(at(vdc, i, j, l, k, r), x, tol);
          }
}

TEST(Rr2socin, SsssQuartetIsTheSeedAndVanishesOnOneCentre) {
  // Four s functions: 4 alpha_a alpha_b ((PA x PB) S0 - (AB x WP) S1), and
  // PA x PB = 0 since both are along AB; with A = B everything is 0.
  RefShell s[4] = {primitive(0, 0.9, 0), primitive(0, 0.7, 1), primitive(0, 1.1, 2), primitive(0, 0.8, 3)};
  expect_matches_differences(s, 1e-9);
  // quartet() now subtracts equal coordinates, so vab is exactly 0 and the comparison below can
  // ask for exact zeros.
  s[1].centre = s[0].centre;
  const auto v = block_of(s);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(at(v, 0, 0, 0, 0, r), 0.0);
}

TEST(Rr2socin, ScreensLeaveTheBlockZero) {
  const RefShell s[4] = {primitive(1, 0.9, 0), primitive(0, 0.7, 1), primitive(2, 1.1, 2), primitive(0, 0.8, 3)};
  struct Case {
    const char* name;
    twostate::Soc2Screens screens;
  } cases[] = {
      // every primitive prefactor below thrpair
      {"prefactor", {1.0e3, 1.0e-10, M_PI}},
      // every S[0; m] at or below thrtwo, although V would not vanish
      {"auxiliary", {1.0e-10, 1.0e3, M_PI}},
  };
  // Under the default screens the z component of the first element is not 0, so the zeros found
  // below come from the screens and not from the quartet.
  ASSERT_NE(at(block_of(s), 0, 0, 0, 0, 2), 0.0);
  for (const Case& c : cases) {
    const auto v = block_of(s, c.screens);
    // The whole block is checked, -1 fill included: the kernel has to clear it even when no
    // primitive quartet survives.
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; })) << c.name;
  }
}

// In these cases dir is the last axis, counted from 1, along which t4 is not 0, and n holds
// entries along that axis: t4 less one, t3, t2, t1. In the third case t4 = (1, 1, 3) gives dir 3,
// and the z entries 1, 2, 1, 3 of t1 to t4 give n = 2, 1, 2, 1.
TEST(Rr2socin, DirectionRuleAndCounts) {
  struct Case {
    int t1[3], t2[3], t3[3], t4[3];
    int dir;
    int n[4];
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1, {0, 0, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}, 2, {0, 0, 0, 0}},
      {{0, 0, 1}, {1, 0, 2}, {0, 1, 1}, {1, 1, 3}, 3, {2, 1, 2, 1}},
      {{0, 2, 0}, {0, 1, 0}, {1, 3, 0}, {0, 2, 0}, 2, {1, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    int dir = 0, e[3], n[4];
    twostate::scangmf(c.t1, c.t2, c.t3, c.t4, dir, e, n);
    EXPECT_EQ(dir, c.dir);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e[i], i == c.dir - 1 ? 1 : 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n[i], c.n[i]) << "dir " << c.dir << " count " << i;
  }
  const double v[3] = {0.3, -1.2, 2.5};
  double m[3][3];
  twostate::vecfso2(v, m);
  // column k = v x e_k
  EXPECT_DOUBLE_EQ(m[0][1], v[2]);
  // The first index of m is k and the second the Cartesian component: v x e_0 = (0, v[2], -v[1]) =
  // (0, 2.5, 1.2) fills m[0].
  EXPECT_DOUBLE_EQ(m[0][2], -v[1]);
  EXPECT_DOUBLE_EQ(m[1][0], -v[2]);
  EXPECT_DOUBLE_EQ(m[2][0], v[1]);
  EXPECT_DOUBLE_EQ(m[1][1], 0.0);
}

}  // namespace
