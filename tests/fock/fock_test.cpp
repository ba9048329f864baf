// The Fock block driver and contraction on real molecules: parameter and
// basis checks, the block layout, the contraction, moved molecules, and a
// pi-stacked ethylene dimer with the orbitals of a real INDO calculation.
#include "fock/fock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fock/overlap_tables.h"
#include "fock/slater_pair.h"
#include "fock/zindo_parameters.h"
#include "molecule/mol_and_orb.h"
#include "slater_quadrature.h"
#include "test_molecule.h"

namespace {

constexpr double kBohrAngstrom = 0.529189379;

using fock_test::Atom;
using fock_test::TestMolecule;

double midpoint(double p) { return 0.005 + 0.01 * static_cast<int>(p * 100.0); }

TEST(Fock, HydrogenPairAtTwoAngstrom) {
  TestMolecule A({{"H", 0, 0, 0}}), B({{"H", 0, 0, 2.0}});
  Fock F;
  F.init(A.mol(), B.mol());
  const double J = F.calcJ({0, 0});
  // p = mu R with mu = 1.2 / bohr; the table holds the 1s-1s overlap
  // exp(-p)(1 + p + p^2/3) at the midpoint of p's 0.01-wide interval.
  const double p = 1.2 * 2.0 / kBohrAngstrom;
  const double pm = midpoint(p);
  const double hand = -12.0 * std::exp(-pm) * (1 + pm + pm * pm / 3);
  std::printf("H-H at 2.0 A: p = %.10f, table midpoint %.3f, F = -12 eV * S = %.12f eV\n", p, pm,
              hand);
  EXPECT_NEAR(F.F(0, 0), hand, 1e-12);
  EXPECT_EQ(J, F.F(0, 0));
}

TEST(Fock, UnparameterisedAtomsRefusedMoleculeAFirst) {
  struct Case {
    std::vector<Atom> a, b;
    const char* message;
  } cases[] = {
      {{{"C", 0, 0, 0}, {"He", 1, 0, 0}}, {{"H", 0, 0, 4}},
       "atom with lbl 1 has no mu parameter (atom 2, He, of molecule A)"},
      {{{"Si", 0, 0, 0}}, {{"H", 0, 0, 4}}, "atom with lbl 13 has no mu parameter (atom 1, Si, of molecule A)"},
      {{{"K", 0, 0, 0}}, {{"H", 0, 0, 4}}, "not enough specifications for mu  (atom 1, K, of molecule A)"},
      {{{"H", 0, 0, 0}}, {{"C", 0, 0, 4}, {"Ar", 0, 0, 6}},
       "atom with lbl 17 has no mu parameter (atom 2, Ar, of molecule B)"},
      {{{"Na", 0, 0, 0}}, {{"B", 0, 0, 4}}, "atom with lbl 10 has no mu parameter (atom 1, Na, of molecule A)"},
  };
  for (const Case& c : cases) {
    TestMolecule A(c.a), B(c.b);
    Fock F;
    try {
      F.init(A.mol(), B.mol());
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Fock, SecondFockDoesNotRebuildTheTables) {
  TestMolecule A({{"H", 0, 0, 0}}), B({{"H", 0, 0, 2.0}});
  Fock first;
  first.init(A.mol(), B.mol());
  const double kept = slater::_1S1S[7];
  slater::_1S1S[7] = 123.0;
  Fock second;
  second.init(A.mol(), B.mol());
  EXPECT_EQ(slater::_1S1S[7], 123.0);
  slater::_1S1S[7] = kept;
}

TEST(Fock, BasisOtherThanIndoRefusedWithItsName) {
  TestMolecule A({{"C", 0, 0, 0}, {"H", 1.1, 0, 0}}, "STO"), B({{"H", 0, 0, 3.0}});
  Fock F;
  try {
    F.init(A.mol(), B.mol());
    FAIL() << "STO basis accepted";
  } catch (const std::runtime_error& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("\"STO\""), std::string::npos) << m;
    EXPECT_NE(m.find("molecule A"), std::string::npos) << m;
  }
}

TEST(Fock, CoincidentAtomsOfTheTwoMoleculesRefused) {
  TestMolecule A({{"C", 0, 0, 0}, {"O", 1.2, 0, 0}}), B({{"H", 3, 0, 0}, {"N", 1.2, 0, 0}});
  Fock F;
  F.init(A.mol(), B.mol());
  try {
    F.calcJ({0, 0});
    FAIL() << "R = 0 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Fock block: atom 2 (O) of molecule A and atom 2 (N) of molecule B are at the same "
                 "position");
  }
}

// Every sub-block of the block is the pair's own, at the offsets of the
// one-or-four-functions convention; with unit orbitals an integral is one
// block element.
void expect_block_matches_pairs(const Fock& F, const mol_and_orb& A, const mol_and_orb& B) {
  int r = 0;
  for (unsigned i = 0; i < A.getN(); ++i) {
    const int La = A.getlbl(static_cast<int>(i));
    int c = 0;
    for (unsigned j = 0; j < B.getN(); ++j) {
      const int Lb = B.getlbl(static_cast<int>(j));
      const vec3 v = B.GetPos(static_cast<int>(j)) - A.GetPos(static_cast<int>(i));
      const double R = abs(v);
      const double ma = Mu_zindo_s[La], mb = Mu_zindo_s[Lb];
      double t = (ma - mb) / (ma + mb);
      slater::PairOverlaps S;
      ASSERT_TRUE(slater::pair_overlaps((ma + mb) * R / 2, t, La, Lb, S));
      const slater::SubBlock sub =
          slater::place_pair(S, (Beta_zindo_s[La] + Beta_zindo_s[Lb]) / 2, v.getX() / R,
                             v.getY() / R, v.getZ() / R, slater::valence_count(La),
                             slater::valence_count(Lb));
      for (int a = 0; a < sub.rows; ++a)
        for (int b = 0; b < sub.cols; ++b)
          EXPECT_NEAR(F.F(r + a, c + b), sub.f[a][b], 1e-13) << "atoms " << i << "," << j;
      c += sub.cols;
    }
    r += slater::valence_count(La);
  }
}

TEST(Fock, BlockLayoutContractionAndMovedMolecules) {
  TestMolecule A({{"C", 0, 0, 0}, {"H", 1.09, 0, 0}, {"Cl", -1.7, 0.2, 0.1}});
  TestMolecule B({{"H", 0.3, 0.1, 3.6}, {"O", 0.2, -1.1, 3.9}, {"S", 1.5, 0.7, 4.2},
                  {"N", -1.0, 0.4, 3.3}});
  Fock F;
  F.init(A.mol(), B.mol());
  ASSERT_EQ(F.rows(), 9);
  ASSERT_EQ(F.cols(), 13);
  for (int j = 0; j < F.rows(); ++j)
    for (int k = 0; k < F.cols(); ++k) ASSERT_EQ(F.F(j, k), 0.0) << "unbuilt block not zero";
  const double J = F.calcJ({5, 7});
  expect_block_matches_pairs(F, A.mol(), B.mol());
  EXPECT_EQ(J, F.F(5, 7));
  EXPECT_EQ(F.calcJ({5, 7}), J);  // no state carried between calls

  const std::vector<std::pair<unsigned, unsigned>> pairs = {{0, 0}, {8, 12}, {3, 1}, {5, 7}};
  const std::vector<double> list = F.calcJ(pairs);
  ASSERT_EQ(list.size(), pairs.size());
  for (std::size_t n = 0; n < pairs.size(); ++n)
    EXPECT_EQ(list[n], F.F(static_cast<int>(pairs[n].first), static_cast<int>(pairs[n].second)));

  // Move B rigidly; the next integral follows the new positions.
  matrix33 R;
  R.UnitMatrix();
  const std::vector<int> all = {0, 1, 2, 3};
  TestMolecule ref({{"H", 0.3, 0.1, 3.6}, {"O", 0.2, -1.1, 3.9}, {"S", 1.5, 0.7, 4.2},
                    {"N", -1.0, 0.4, 3.3}});
  ref.mol().rotate_someatoms(all, R, vec3(0.5, -0.2, 1.0), vec3(0.0, 0.0, 0.0), &B.mol());
  const double moved = F.calcJ({5, 7});
  EXPECT_NE(moved, J);
  expect_block_matches_pairs(F, A.mol(), B.mol());
}

// Each object owns its block and scratch and the tables are built once by
// whichever init comes first: objects in several threads, bound at the same
// moment, give the integrals of one object alone, bit for bit.
TEST(Fock, ObjectsInSeveralThreadsGiveTheIntegralsOfOneAlone) {
  TestMolecule A({{"C", 0, 0, 0}, {"H", 1.09, 0, 0}, {"Cl", -1.7, 0.2, 0.1}, {"N", 0.4, 1.3, -0.2}});
  TestMolecule B({{"H", 0.3, 0.1, 3.6}, {"O", 0.2, -1.1, 3.9}, {"S", 1.5, 0.7, 4.2},
                  {"C", -1.0, 0.4, 3.3}});
  const std::vector<std::pair<unsigned, unsigned>> pairs = {
      {0, 0}, {12, 12}, {3, 7}, {5, 2}, {9, 9}, {1, 11}};
  constexpr int kThreads = 4;
  std::vector<std::vector<double>> got(kThreads);
  std::vector<std::thread> threads;
  for (int n = 0; n < kThreads; ++n)
    threads.emplace_back([&, n] {
      Fock F;
      F.init(A.mol(), B.mol());
      for (int k = 0; k < 50; ++k) got[n] = F.calcJ(pairs);
    });
  for (std::thread& t : threads) t.join();
  Fock alone;
  alone.init(A.mol(), B.mol());
  const std::vector<double> J = alone.calcJ(pairs);
  for (int n = 0; n < kThreads; ++n)
    for (std::size_t k = 0; k < pairs.size(); ++k)
      EXPECT_EQ(std::memcmp(&got[n][k], &J[k], sizeof(double)), 0) << "thread " << n << " pair " << k;
}

// The block is laid out at init; an unbound object or a molecule that has
// gained atoms since would read or write outside it.
TEST(Fock, CalcJRefusedWithoutInitOrAfterTheAtomsChanged) {
  Fock unbound;
  EXPECT_THROW(unbound.calcJ({0, 0}), std::logic_error);
  TestMolecule A({{"H", 0, 0, 0}}), B({{"H", 0, 0, 2.0}});
  TestMolecule bigger({{"H", 0, 0, 2.0}, {"C", 0, 1.0, 2.0}});
  Fock F;
  F.init(A.mol(), B.mol());
  B.mol().cp_atompos(bigger.mol());
  B.mol().cp_atoms(bigger.mol());
  EXPECT_THROW(F.calcJ({0, 0}), std::logic_error);
  EXPECT_THROW(F.calcJ(std::vector<std::pair<unsigned, unsigned>>{{0, 0}}), std::logic_error);

  // Same atom and function counts, other elements: the element pairs found
  // at init no longer hold.
  TestMolecule hc({{"H", 0, 0, 2.0}, {"C", 0, 1.0, 2.0}}), ch({{"C", 0, 0, 2.0}, {"H", 0, 1.0, 2.0}});
  Fock G;
  G.init(A.mol(), hc.mol());
  hc.mol().cp_atoms(ch.mol());
  EXPECT_THROW(G.calcJ({0, 0}), std::logic_error);
}

TEST(Fock, RowsOutsideTheThreeRowsWriteNothing) {
  TestMolecule A({{"H", 0, 0, 0}}), B({{"H", 0, 0, 2.0}});
  Fock F;
  F.init(A.mol(), B.mol());
  F.calcJ({0, 0});
  const double before = F.F(0, 0);
  double t = 0.0;
  testing::internal::CaptureStderr();
  F.calc_F_el_with_HASH(3.0, t, -10.0, 0.0, 0.0, 1.0, 0, 0, 1, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: F function out of range, expecting only row 1, row 2 or row 3 elements\n");
  EXPECT_EQ(F.F(0, 0), before);
}

// Two ethylenes face to face (planes 3.5 Angstrom apart): the pi orbital has
// only the carbon pz coefficients, so J(pi, pi) is the carbon pz-pz sum,
// here formed from quadrature overlaps at the table's interval midpoints.
// J(pi, pi*) vanishes by the mirror symmetry of the stack.
TEST(Fock, EthyleneStackMatchesQuadratureSum) {
  const std::string dir = std::string(TAVRO_TEST_DATA_DIR) + "/fock/";
  const double shift = 3.5;
  std::vector<Atom> geo = {{"C", 0.667, 0, 0},     {"C", -0.667, 0, 0},    {"H", 1.232, 0.923, 0},
                           {"H", 1.232, -0.923, 0}, {"H", -1.232, 0.923, 0}, {"H", -1.232, -0.923, 0}};
  std::vector<Atom> top = geo;
  for (Atom& a : top) a.z += shift;
  TestMolecule A(geo, "INDO", dir + "ethylene.orb"), B(top, "INDO", dir + "ethylene.orb");
  Fock F;
  F.init(A.mol(), B.mol());
  const int pi = 5, pi_star = 6;  // 0-based orbital rows
  const std::vector<double> J = F.calcJ(std::vector<std::pair<unsigned, unsigned>>{
      {pi, pi}, {pi, pi_star}, {pi_star, pi_star}});

  const double mu = Mu_zindo_s[5], beta = Beta_zindo_s[5];
  const double* cA = A.mol().getorb(pi);
  const double* cAs = A.mol().getorb(pi_star);
  double hand = 0.0, hand_star = 0.0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const double dx = (geo[j].x - geo[i].x) / kBohrAngstrom, dz = shift / kBohrAngstrom;
      const double R = std::hypot(dx, dz);
      const double pm = midpoint(mu * R);
      const double Rm = pm / mu;  // the distance the table entry stands for
      const double sig = fock_test::slater_overlap({2, mu}, {2, mu}, Rm, fock_test::Kind::sigma);
      const double pis = fock_test::slater_overlap({2, mu}, {2, mu}, Rm, fock_test::Kind::pi);
      const double cz2 = (dz / R) * (dz / R);
      const double Fzz = beta * (1.267 * sig * cz2 + 0.585 * pis * (1.0 - cz2));
      hand += cA[4 * i + 3] * Fzz * cA[4 * j + 3];
      hand_star += cAs[4 * i + 3] * Fzz * cAs[4 * j + 3];
    }
  std::printf("ethylene stack 3.5 A: J(pi,pi) = %.9f eV, J(pi*,pi*) = %.9f eV\n", J[0], J[2]);
  EXPECT_NEAR(J[0], hand, 1e-9);
  EXPECT_NEAR(J[2], hand_star, 1e-9);
  EXPECT_NEAR(J[1], 0.0, 1e-9);
  EXPECT_GT(std::fabs(J[0]), 0.05);
}

}  // namespace

// Finite positions of any size: a pair whose distance exceeds a double (the
// difference of the coordinates overflows) has zero overlaps and so a zero
// sub-block, whatever its kind (table or formula); the other pairs keep the
// elements they have on their own. A position that is not finite is refused.
TEST(Fock, DistancesBeyondADoubleGiveZeroAndNonFinitePositionsAreRefused) {
  // Angstrom values that are finite in bohr (about 1.7e308).
  TestMolecule A({{"C", -9e307, 0, 0}, {"H", 0, 0, 0}, {"N", 0, 9e307, 0}});
  TestMolecule B({{"H", 9e307, 0, 0}, {"O", 0, 0, 1.0}, {"C", 0, -9e307, 0}});
  Fock F;
  F.init(A.mol(), B.mol());
  F.calc_F_lean();
  TestMolecule near_a({{"H", 0, 0, 0}}), near_b({{"O", 0, 0, 1.0}});
  Fock near;
  near.init(near_a.mol(), near_b.mol());
  near.calc_F_lean();
  // Rows: C 0-3, H 4, N 5-8; columns: H 0, O 1-4, C 5-8.
  for (int j = 0; j < F.rows(); ++j)
    for (int k = 0; k < F.cols(); ++k) {
      ASSERT_TRUE(std::isfinite(F.F(j, k))) << j << "," << k;
      // Only H and O of the two are near; every other pair is beyond reach.
      if (j == 4 && k >= 1 && k <= 4)
        EXPECT_EQ(F.F(j, k), near.F(0, k - 1)) << k;
      else
        EXPECT_EQ(F.F(j, k), 0.0) << j << "," << k;
    }
  EXPECT_NE(F.F(4, 1), 0.0);  // H s with O s
  EXPECT_NE(F.F(4, 4), 0.0);  // and with O pz, along the bond
  EXPECT_TRUE(std::isfinite(F.calcJ(std::make_pair(4, 1))));

  // A position beyond a double (placed so by mistake) is refused by atom.
  const vec3 nowhere(std::numeric_limits<double>::infinity(), 0, 0);
  A.mol().rotate_someatoms({1}, matrix33(), nowhere, A.mol().GetPos(1), &A.mol());
  try {
    F.calcJ(std::make_pair(0, 0));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Fock block: atom 2 (H) of molecule A has no finite position");
  }
}
