// Overlaps of one atom pair against an independent quadrature of the Slater
// orbitals, equal-exponent closed forms, and the placement of the sub-block.
#include "fock/slater_pair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fock/overlap_tables.h"
#include "fock/zindo_parameters.h"
#include "slater_quadrature.h"

using fock_test::Kind;
using fock_test::Shell;

namespace {

class SlaterPair : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { slater::build_overlap_tables(); }
};

Shell shell_of(int L) {
  const int n = L == 0 ? 1 : (L <= 8 ? 2 : 3);
  return {n, Mu_zindo_s[L]};
}

const char* kSymbol[kZindoElements] = {"H",  "He", "Li", "Be", "B",  "C", "N",  "O",  "F",
                                       "Ne", "Na", "Mg", "Al", "Si", "P", "S", "Cl", "Ar"};

struct PairParams {
  double p, t;
};

// As the block driver forms them.
PairParams params(int La, int Lb, double R) {
  const double ma = Mu_zindo_s[La], mb = Mu_zindo_s[Lb];
  return {(mb + ma) * R / 2.0, (ma - mb) / (mb + ma)};
}

// Pairs covering every row-pair case, the tables and the formulas; each is
// also run with the atoms exchanged.
const std::vector<std::pair<int, int>> kPairs = {
    {0, 0},                            // 1-1 (table)
    {0, 5},                            // 1-2 (H-C tables)
    {0, 6},  {0, 7}, {0, 8},           // 1-2 formulas
    {5, 5},                            // 2-2 equal (tables)
    {6, 6},  {8, 8},                   // 2-2 equal formulas
    {5, 6},  {6, 8}, {5, 7},           // 2-2 unequal
    {0, 11}, {0, 15}, {0, 16},         // 1-3
    {5, 15}, {6, 16}, {7, 12}, {8, 11},  // 2-3
    {15, 15}, {16, 16},                // 3-3 equal
    {15, 16}, {11, 12}, {12, 16},      // 3-3 unequal
};

// Grid midpoints, so that table pairs and formula pairs meet the same p.
// Below p of about 4 the closed B_k forms of the nearly equal pairs (N-Cl,
// t = -0.02; S-Cl, t = -0.06) drop below 1e-9; intermolecular pairs have
// p above 10.
const double kGridP[] = {4.805, 9.005, 15.005};

bool has_p(int L) { return L != 0; }

TEST_F(SlaterPair, EveryCaseMatchesQuadratureInBothOrders) {
  for (auto pr : kPairs) {
    for (int order = 0; order < 2; ++order) {
      const int La = order == 0 ? pr.first : pr.second;
      const int Lb = order == 0 ? pr.second : pr.first;
      if (order == 1 && La == Lb) continue;
      for (double pg : kGridP) {
        const double R = 2.0 * pg / (Mu_zindo_s[La] + Mu_zindo_s[Lb]);
        PairParams pp = params(La, Lb, R);
        const double t_in = pp.t;
        slater::PairOverlaps S;
        ASSERT_TRUE(slater::pair_overlaps(pp.p, pp.t, La, Lb, S));
        const std::string where = std::string(kSymbol[La]) + "-" + kSymbol[Lb] +
                                  " p=" + std::to_string(pg);
        // t describes the lower-row atom against the other: negated when b
        // is of a lower row than a.
        const bool swapped = slater::row_of(La) > slater::row_of(Lb);
        EXPECT_EQ(pp.t, swapped ? -t_in : t_in) << where;

        const Shell a = shell_of(La), b = shell_of(Lb);
        auto ref = [&](Kind k) { return fock_test::slater_overlap(a, b, R, k); };
        EXPECT_NEAR(S.ss, ref(Kind::ss), 1e-9) << where << " ss";
        EXPECT_NEAR(S.ps, has_p(La) ? ref(Kind::ps) : 0.0, 1e-9) << where << " ps";
        EXPECT_NEAR(S.sp, has_p(Lb) ? ref(Kind::sp) : 0.0, 1e-9) << where << " sp";
        const bool pp_block = has_p(La) && has_p(Lb);
        EXPECT_NEAR(S.sigma, pp_block ? ref(Kind::sigma) : 0.0, 1e-9) << where << " sigma";
        EXPECT_NEAR(S.pi, pp_block ? ref(Kind::pi) : 0.0, 1e-9) << where << " pi";
      }
    }
  }
}

// A table pair takes the value at the midpoint of p's interval, not at p.
TEST_F(SlaterPair, TablePairsUseTheIntervalMidpoint) {
  for (auto pr : std::vector<std::pair<int, int>>{{0, 0}, {0, 5}, {5, 0}, {5, 5}}) {
    const int La = pr.first, Lb = pr.second;
    const double mu = Mu_zindo_s[La] + Mu_zindo_s[Lb];
    PairParams at = params(La, Lb, 2.0 * 4.8093 / mu);
    PairParams mid = params(La, Lb, 2.0 * 4.805 / mu);
    slater::PairOverlaps S1, S2;
    ASSERT_TRUE(slater::pair_overlaps(at.p, at.t, La, Lb, S1));
    ASSERT_TRUE(slater::pair_overlaps(mid.p, mid.t, La, Lb, S2));
    EXPECT_EQ(S1.ss, S2.ss);
    EXPECT_EQ(S1.ps, S2.ps);
    EXPECT_EQ(S1.sp, S2.sp);
    EXPECT_EQ(S1.sigma, S2.sigma);
    EXPECT_EQ(S1.pi, S2.pi);
  }
}

double closed_1s1s(double p) { return std::exp(-p) * (1 + p + p * p / 3); }
double closed_2s2s(double p) {
  return std::exp(-p) * (1 + p + 4 * p * p / 9 + p * p * p / 9 + p * p * p * p / 45);
}
double closed_2pi2pi(double p) {
  return std::exp(-p) * (1 + p + 2 * p * p / 5 + p * p * p / 15);
}

// Nitrogen pairs take the equal-exponent formulas, carbon pairs the tables.
TEST_F(SlaterPair, EqualExponentFormulasMatchClosedForms) {
  for (int i : {0, 1, 37, 480, 1234, 5000}) {
    const double p = 0.005 + 0.01 * i;
    for (int L : {5, 6, 8}) {
      double t = 0.0;
      slater::PairOverlaps S;
      ASSERT_TRUE(slater::pair_overlaps(p, t, L, L, S));
      EXPECT_NEAR(S.ss, closed_2s2s(p), 1e-12) << L << " p=" << p;
      EXPECT_NEAR(S.pi, closed_2pi2pi(p), 1e-12) << L << " p=" << p;
      EXPECT_EQ(S.ps, S.sp);
    }
    double t = 0.3;  // hydrogen pairs ignore t
    slater::PairOverlaps S;
    ASSERT_TRUE(slater::pair_overlaps(p, t, 0, 0, S));
    EXPECT_NEAR(S.ss, closed_1s1s(p), 1e-12) << p;
  }
}

// The unequal-exponent formulas tend to the equal-exponent ones as t -> 0,
// the difference shrinking with t (linearly at most). The closed B_k forms
// cancel terms of order 1 / x^(k+1), so the limit is only visible while
// x = p t keeps enough digits: 2s/2p pairs down to |t| = 1e-3 at p = 9,
// 3s/3p pairs (up to B_6) down to |t| = 1e-2.
TEST_F(SlaterPair, UnequalFormulasApproachTheEqualLimit) {
  struct Case {
    int L;
    std::vector<double> ts;
  };
  const double p = 9.005;
  for (const Case& c : {Case{6, {3e-2, -3e-2, 1e-2, -1e-2, 1e-3, -1e-3}},
                        Case{15, {3e-2, -3e-2, 1e-2, -1e-2}}}) {
    double t0 = 0.0;
    slater::PairOverlaps E;
    ASSERT_TRUE(slater::pair_overlaps(p, t0, c.L, c.L, E));
    for (double t : c.ts) {
      double tt = t;
      slater::PairOverlaps U;
      ASSERT_TRUE(slater::pair_overlaps(p, tt, c.L, c.L, U));
      const double bound = 0.25 * std::fabs(t);
      EXPECT_NEAR(U.ss, E.ss, bound) << c.L << " t=" << t;
      EXPECT_NEAR(U.ps, E.ps, bound) << c.L << " t=" << t;
      EXPECT_NEAR(U.sp, E.sp, bound) << c.L << " t=" << t;
      EXPECT_NEAR(U.sigma, E.sigma, bound) << c.L << " t=" << t;
      EXPECT_NEAR(U.pi, E.pi, bound) << c.L << " t=" << t;
    }
  }
}

slater::SubBlock sub_block(int La, int Lb, double R, const double d[3]) {
  PairParams pp = params(La, Lb, R);
  const double beta = (Beta_zindo_s[Lb] + Beta_zindo_s[La]) / 2.0;
  slater::PairOverlaps S;
  EXPECT_TRUE(slater::pair_overlaps(pp.p, pp.t, La, Lb, S));
  return slater::place_pair(S, beta, d[0], d[1], d[2], slater::valence_count(La),
                            slater::valence_count(Lb));
}

TEST_F(SlaterPair, ExchangingTheAtomsTransposesTheSubBlock) {
  const double n = std::sqrt(0.36 + 0.64 + 2.25);
  const double d[3] = {0.6 / n, -0.8 / n, 1.5 / n};
  const double md[3] = {-d[0], -d[1], -d[2]};
  for (auto pr : kPairs) {
    const double R = 3.7;
    const slater::SubBlock ab = sub_block(pr.first, pr.second, R, d);
    const slater::SubBlock ba = sub_block(pr.second, pr.first, R, md);
    ASSERT_EQ(ab.rows, ba.cols);
    ASSERT_EQ(ab.cols, ba.rows);
    for (int i = 0; i < ab.rows; ++i)
      for (int j = 0; j < ab.cols; ++j)
        EXPECT_NEAR(ab.f[i][j], ba.f[j][i], 1e-12)
            << kSymbol[pr.first] << "-" << kSymbol[pr.second] << " (" << i << "," << j << ")";
  }
}

// Bond-frame p-p block rotated by an explicit orthonormal frame (d, e1, e2):
// F = sigma d d^T + pi (e1 e1^T + e2 e2^T).
void expect_pp_rotation(const slater::SubBlock& F, const slater::PairOverlaps& S, double beta,
                        const double d[3], double tol) {
  double e1[3];
  // Any vector not parallel to d, made orthogonal to it.
  const double a[3] = {std::fabs(d[0]) < 0.9 ? 1.0 : 0.0, std::fabs(d[0]) < 0.9 ? 0.0 : 1.0, 0.0};
  const double ad = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
  for (int k = 0; k < 3; ++k) e1[k] = a[k] - ad * d[k];
  const double n1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (double& v : e1) v /= n1;
  const double e2[3] = {d[1] * e1[2] - d[2] * e1[1], d[2] * e1[0] - d[0] * e1[2],
                        d[0] * e1[1] - d[1] * e1[0]};
  const double sigma = 1.267 * S.sigma * beta, pi = 0.585 * S.pi * beta;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double want = sigma * d[i] * d[j] + pi * (e1[i] * e1[j] + e2[i] * e2[j]);
      EXPECT_NEAR(F.f[i + 1][j + 1], want, tol) << i << "," << j;
    }
}

TEST_F(SlaterPair, PBlockFollowsTheBondDirection) {
  const double R = 3.1;
  PairParams pp = params(6, 7, R);
  slater::PairOverlaps S;
  ASSERT_TRUE(slater::pair_overlaps(pp.p, pp.t, 6, 7, S));
  const double beta = -30.0;
  const double sigma = 1.267 * S.sigma * beta, pi = 0.585 * S.pi * beta;

  // Along z (either sense): exactly (pi, pi, sigma); along x: (sigma, pi, pi).
  for (double sz : {1.0, -1.0}) {
    const slater::SubBlock F = slater::place_pair(S, beta, 0.0, 0.0, sz, 4, 4);
    const double diag[3] = {pi, pi, sigma};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(F.f[i + 1][j + 1], i == j ? diag[i] : 0.0);
    EXPECT_EQ(F.f[3][0], S.ps * beta * sz);
    EXPECT_EQ(F.f[0][3], -sz * beta * S.sp);
  }
  const slater::SubBlock X = slater::place_pair(S, beta, 1.0, 0.0, 0.0, 4, 4);
  EXPECT_NEAR(X.f[1][1], sigma, 1e-15);
  EXPECT_NEAR(X.f[2][2], pi, 1e-15);
  EXPECT_NEAR(X.f[3][3], pi, 1e-15);
  EXPECT_EQ(X.f[1][2], 0.0);

  // Oblique and within 1e-8 rad of the z axis, where dividing by sin(theta)
  // would lose every digit of the pi part.
  for (double theta : {0.7, 1e-5, 1e-8, 3e-9}) {
    const double phi = 0.9;
    const double d[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                         std::cos(theta)};
    const slater::SubBlock F = slater::place_pair(S, beta, d[0], d[1], d[2], 4, 4);
    expect_pp_rotation(F, S, beta, d, 1e-13);
  }
}

// Far apart, unequal exponents: p |t| beyond 700 would overflow cosh and
// give NaN; the overlaps there vanish.
TEST_F(SlaterPair, DistantPairsGiveZeroNotNaN) {
  for (auto pr : std::vector<std::pair<int, int>>{{0, 8}, {8, 0}, {6, 8}, {11, 8}, {8, 11},
                                                   {0, 16}, {15, 16}, {16, 16}}) {
    for (double R : {3000.0, 1e5, 1e60}) {
      PairParams pp = params(pr.first, pr.second, R);
      slater::PairOverlaps S;
      ASSERT_TRUE(slater::pair_overlaps(pp.p, pp.t, pr.first, pr.second, S));
      EXPECT_EQ(S.ss, 0.0) << pr.first << "-" << pr.second << " R=" << R;
      EXPECT_EQ(S.ps, 0.0);
      EXPECT_EQ(S.sp, 0.0);
      EXPECT_EQ(S.sigma, 0.0);
      EXPECT_EQ(S.pi, 0.0);
    }
  }
}

TEST_F(SlaterPair, LabelsOutsideTheThreeRowsAreRefused) {
  for (auto pr : std::vector<std::pair<int, int>>{{1, 0}, {0, 9}, {9, 5}, {-1, 5}}) {
    double t = 0.1;
    slater::PairOverlaps S;
    S.ss = 42.0;
    EXPECT_FALSE(slater::pair_overlaps(2.0, t, pr.first, pr.second, S));
    EXPECT_EQ(S.ss, 42.0);
    EXPECT_EQ(t, 0.1);
  }
}

}  // namespace
