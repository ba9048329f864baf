// Closed forms, identities and invariances of the one-electron integrals,
// and the pieces of the frame whose faults they would not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <omp.h>

#include "basis_fixture.h"
#include "vantor/cartesian_components.h"
#include "vantor/integral_frame.h"
#include "vantor/math_tables.h"
#include "vantor/moment_integrals.h"
#include "vantor/overlap_integrals.h"
#include "vantor/primitive_pairs.h"
#include "vantor/records.h"
#include "vantor/recurrence_helpers.h"
#include "vantor/spin_orbit_integrals.h"

namespace {

using namespace vantor_test;
using vantor::imoleculed;

// The accessors take AO numbers from 1 and components in the program's numbering, while the
// vectors are column-major from 0. For moments, component 2 (x) is the first matrix stored.
struct Matrices {
  int nao = 0;
  std::vector<double> s, h, m;  // overlap, spin-orbit (x, y, z), moments 2..20
  double S(int i, int j) const { return s[std::size_t(j - 1) * nao + i - 1]; }
  double H(int i, int j, int c) const { return h[(std::size_t(c - 1) * nao + j - 1) * nao + i - 1]; }
  double M(int i, int j, int c) const { return m[(std::size_t(c - 2) * nao + j - 1) * nao + i - 1]; }
};

// The integral routines read the molecule from global records, so loading comes first and nao is
// valid only after it. The records still hold this molecule when the function returns, replacing
// any earlier one.
Matrices compute(const FixtureMolecule& mol) {
  load_into_records(mol);
  Matrices r;
  r.nao = imoleculed.nao;
  const std::size_t nn = std::size_t(r.nao) * r.nao;
  r.s.resize(nn);
  r.h.resize(3 * nn);
  r.m.resize(19 * nn);
  vantor::overlap(r.s.data(), r.nao);
  vantor::spin_orbit_matrices(r.h.data());
  // Order 3 asks for moments up to octupoles, which fill the 19 matrices reserved above.
  vantor::moment_matrices(3, r.m.data());
  return r;
}

double max_abs(const std::vector<double>& v) {
  double x = 0;
  for (double e : v) x = std::max(x, std::fabs(e));
  return x;
}

TEST(SpinOrbitClosedForms, PShellAboutItsOwnNucleusIsTheAngularMomentum) {
  const double a = 0.7, q = 6.0;
  FixtureMolecule mol{{{0.3, -0.4, 0.2}}, {q}, {{1, 1, {a}, {1.0}}}};
  const Matrices r = compute(mol);
  // The squared norm of a p primitive is 4a (2a/pi)^1.5, and the integral of x^2 / r^3 exp(-2a
  // r^2) is (4 pi / 3) / (4a). The factors 4a cancel in the product.
  const double want = q * (4 * M_PI / 3) * std::pow(2 * a / M_PI, 1.5);
  // H_z(px, py), H_x(py, pz), H_y(pz, px) and the cyclic pairs alike; every
  // other element of the component is zero.
  for (int c = 1; c <= 3; ++c) {
    // c = 3 gives i = 1, j = 2, the pair (px, py); c = 1 gives (py, pz) and c = 2 gives (pz, px).
    const int i = c % 3 + 1, j = (c + 1) % 3 + 1;
    for (int k = 1; k <= 3; ++k)
      for (int l = 1; l <= 3; ++l) {
        const double expect = (k == i && l == j) ? want : (k == j && l == i) ? -want : 0.0;
        EXPECT_NEAR(r.H(k, l, c), expect, 1e-12 * want) << "c " << c << " (" << k << ", " << l << ")";
      }
  }
}

TEST(SpinOrbitClosedForms, SFunctionsOnOneAtomOrOnALineGiveZero) {
  const FixtureMolecule one{{{0.1, 0.2, 0.3}}, {8.0}, {{1, 0, {5.0, 1.2}, {0.4, 0.7}}, {1, 0, {0.3}, {1.0}}}};
  // Shells and centre coincide, so the vectors AC and BC are exactly zero and no rounding can
  // enter; hence the comparison without a tolerance.
  EXPECT_EQ(max_abs(compute(one).h), 0.0);
  // Three atoms on one line (not an axis): every AC x BC vanishes, so does
  // every s-s spin-orbit integral, up to the rounding of the cross product.
  const FixtureMolecule line{{{0.0, 0.0, 0.0}, {0.6, 0.9, 1.2}, {1.4, 2.1, 2.8}},
                             {1.0, 3.0, 7.0},
                             {{1, 0, {1.0}, {1.0}}, {2, 0, {0.8, 0.2}, {0.5, 0.6}}, {3, 0, {1.5}, {1.0}}}};
  // The atoms lie at 0, 3 and 7 times (0.2, 0.3, 0.4). These decimals are not exact in binary, so
  // the cross products cancel only to rounding.
  EXPECT_LT(max_abs(compute(line).h), 1e-14);
}

TEST(MomentClosedForms, TwoSFunctionsOnOneAtomGiveItsPositionTimesTheOverlap) {
  const FixtureMolecule mol{{{0.7, -1.3, 2.1}}, {1.0}, {{1, 0, {2.0, 0.5}, {0.6, 0.5}}, {1, 0, {0.25}, {1.0}}}};
  const Matrices r = compute(mol);
  // The product of two s functions on one centre is symmetric about it, so its mean position is
  // the centre itself: M(1, 2, 2) = 0.7 S(1, 2). The cross elements between the two shells are
  // checked as well.
  for (int c = 2; c <= 4; ++c)
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) EXPECT_NEAR(r.M(i, j, c), mol.coord[0][c - 2] * r.S(i, j), 1e-14);
}

TEST(IntegralInvariances, TranslationKeepsOverlapAndSpinOrbitAndShiftsDipolesByTS) {
  const std::array<double, 3> t{0.9, -1.7, 0.4};
  const Matrices a = compute(spdf_molecule());
  const Matrices b = compute(translated(spdf_molecule(), t));
  for (std::size_t e = 0; e < a.s.size(); ++e) EXPECT_NEAR(a.s[e], b.s[e], 1e-13);
  // The tolerance grows with the element, as large spin-orbit values carry a larger absolute
  // rounding error.
  for (std::size_t e = 0; e < a.h.size(); ++e) EXPECT_NEAR(a.h[e], b.h[e], 1e-11 * (1 + std::fabs(a.h[e])));
  // Only dipoles follow this simple rule. A second moment also mixes in lower ones: xx shifts by 2
  // t_x M_x + t_x^2 S.
  for (int c = 2; c <= 4; ++c)
    for (int j = 1; j <= a.nao; ++j)
      for (int i = 1; i <= a.nao; ++i) EXPECT_NEAR(b.M(i, j, c), a.M(i, j, c) + t[c - 2] * a.S(i, j), 1e-12);
}

TEST(IntegralInvariances, ReorderingTheShellsOfAnAtomPermutesEveryMatrix) {
  FixtureMolecule mol = spdf_molecule();
  FixtureMolecule moved = mol;
  // Atom 2 holds d, s, p (AOs 5-10, 11, 12-14); reversed: p, s, d.
  std::reverse(moved.shells.begin() + 2, moved.shells.begin() + 5);
  const Matrices a = compute(mol), b = compute(moved);
  std::vector<int> where(std::size_t(a.nao) + 1);  // AO of a -> AO of b
  // AOs of atoms 1 and 3 keep their numbers, because the reversed shells fill the same range 5-14
  // as before.
  for (int i = 1; i <= a.nao; ++i) where[std::size_t(i)] = i;
  // In the new order p takes 5-7, s takes 8 and d takes 9-14. The components keep their order
  // inside a shell, so an offset per shell is enough.
  for (int k = 0; k < 6; ++k) where[std::size_t(5 + k)] = 9 + k;
  where[11] = 8;
  for (int k = 0; k < 3; ++k) where[std::size_t(12 + k)] = 5 + k;
  for (int j = 1; j <= a.nao; ++j)
    for (int i = 1; i <= a.nao; ++i) {
      const int bi = where[std::size_t(i)], bj = where[std::size_t(j)];
      EXPECT_NEAR(a.S(i, j), b.S(bi, bj), 1e-14);
      for (int c = 1; c <= 3; ++c) EXPECT_NEAR(a.H(i, j, c), b.H(bi, bj, c), 1e-12);
      for (int c = 2; c <= 20; ++c) EXPECT_NEAR(a.M(i, j, c), b.M(bi, bj, c), 1e-13);
    }
}

TEST(IntegralInvariances, SpinOrbitIsAntisymmetricAndLinearInTheCharges) {
  FixtureMolecule mol = spdf_molecule();
  const Matrices a = compute(mol);
  for (int c = 1; c <= 3; ++c)
    for (int j = 1; j <= a.nao; ++j) {
      EXPECT_NEAR(a.H(j, j, c), 0.0, 1e-12);
      // Exact equality: the two triangles must hold the same bits with opposite sign, not merely
      // close values. The diagonal gets a tolerance instead.
      for (int i = 1; i < j; ++i) EXPECT_EQ(a.H(j, i, c), -a.H(i, j, c));
    }
  for (int j = 1; j <= a.nao; ++j)
    for (int i = 1; i <= j; ++i) {
      // The symmetric matrices are held to the same exact rule, without the change of sign.
      EXPECT_EQ(a.S(j, i), a.S(i, j));
      for (int c = 2; c <= 20; ++c) EXPECT_EQ(a.M(j, i, c), a.M(i, j, c));
    }
  // Scaling every charge by f scales H.
  for (double& q : mol.qsoc) q *= 2.5;
  const Matrices b = compute(mol);
  for (std::size_t e = 0; e < a.h.size(); ++e) EXPECT_NEAR(b.h[e], 2.5 * a.h[e], 1e-12 * (1 + std::fabs(a.h[e])));
  // A centre with charge 0 contributes nothing: H is the charge-weighted
  // sum of the other centres' matrices.
  mol.qsoc = {0.0, 5.0, 2.0};
  const Matrices z = compute(mol);
  load_into_records(mol);
  std::vector<double> y2(a.h.size()), y3(a.h.size());
  // These must equal the coordinates of atoms 2 and 3 in spdf_molecule(), whose charges 5 and 2
  // weight the two matrices below. A change of that geometry has to be repeated here.
  const double r2[3] = {1.45, 0.85, 0.40}, r3[3] = {-0.95, 1.10, -0.60};
  // socint takes a centre but no charge, so each matrix is for a unit charge and the weights are
  // applied in the comparison.
  vantor::socint(y2.data(), r2);
  vantor::socint(y3.data(), r3);
  for (std::size_t e = 0; e < a.h.size(); ++e) EXPECT_NEAR(z.h[e], 5.0 * y2[e] + 2.0 * y3[e], 1e-11);
}

TEST(IntegralFrame, ResultsAreBitwiseTheSameForAnyThreadCount) {
  // The thread count outlives the test, so it is saved here and put back at the end for the tests
  // that follow.
  const int before = omp_get_max_threads();
  omp_set_num_threads(1);
  const Matrices one = compute(spdf_molecule());
  for (int n : {3, 8}) {
    omp_set_num_threads(n);
    const Matrices many = compute(spdf_molecule());
    // Comparing whole vectors with == allows no rounding difference. The value of an element must
    // therefore not depend on how the work is divided among threads, for instance through a sum
    // whose order varies.
    EXPECT_EQ(one.s, many.s) << n;
    EXPECT_EQ(one.h, many.h) << n;
    EXPECT_EQ(one.m, many.m) << n;
  }
  omp_set_num_threads(before);
}

// The block routines of the run give rows to the first shell: exchanging
// the shells transposes the block (negated for spin-orbit).
TEST(IntegralFrame, BlockRoutinesTransposeWhenTheShellsAreExchanged) {
  load_into_records(spdf_molecule());
  const int ncmax = imoleculed.ncmax;  // 10: f present
  const int k = 2, l = 6;              // p on atom 1, f on atom 3
  // Sized for the 19 moment components, the largest case; the overlap and spin-orbit calls use the
  // leading 1 and 3 blocks of the same buffers.
  std::vector<double> kl(std::size_t(ncmax) * ncmax * 19), lk(kl.size());
  // The block routines take AB, AC and BC from the records, not as arguments. This must run before
  // each call with the atoms in the same order as in the call, or the block would be built from
  // the vectors of the other order.
  auto pair_vectors = [](int i, int j) {
    vantor::atomdis(i, j, vantor::rmoleculed.vab, vantor::rmoleculed.ab2);
    for (int d = 1; d <= 3; ++d) {  // spin-orbit centre: atom 2
      vantor::rmoleculed.vac(d) = vantor::rmolecule.coord(d, i) - vantor::rmolecule.coord(d, 2);
      vantor::rmoleculed.vbc(d) = vantor::rmolecule.coord(d, j) - vantor::rmolecule.coord(d, 2);
    }
  };
  auto check = [&](int ncomp, double sign) {
    for (int c = 0; c < ncomp; ++c)
      for (int j = 0; j < ncmax; ++j)
        for (int i = 0; i < ncmax; ++i) {
          // e addresses row i, column j of component c in a column-major block, and t the same
          // element with row and column exchanged.
          const std::size_t e = (std::size_t(c) * ncmax + j) * ncmax + i, t = (std::size_t(c) * ncmax + i) * ncmax + j;
          EXPECT_NEAR(kl[e], sign * lk[t], 1e-13) << c << " " << i << " " << j;
        }
  };
  pair_vectors(1, 3);
  vantor::rrovint(1, 3, k, l, kl.data());
  pair_vectors(3, 1);
  vantor::rrovint(3, 1, l, k, lk.data());
  check(1, 1.0);
  // Two all-zero blocks would also pass the transpose check, so one element is required to be
  // nonzero.
  EXPECT_NE(kl[0], 0.0);
  // Blocks have the full ncmax x ncmax size whatever the shells. The p shell fills three of the
  // ten rows and the rest must be written as zero.
  EXPECT_EQ(kl[3], 0.0);  // row 4: beyond the p shell's three components
  pair_vectors(1, 3);
  vantor::rr1socin(1, 3, k, l, kl.data());
  pair_vectors(3, 1);
  vantor::rr1socin(3, 1, l, k, lk.data());
  check(3, -1.0);
  pair_vectors(1, 3);
  vantor::rrmomint(1, 3, 3, k, l, kl.data(), 20);
  pair_vectors(3, 1);
  vantor::rrmomint(3, 1, 3, l, k, lk.data(), 20);
  check(19, 1.0);
}

TEST(IntegralFrame, ScreeningKeepsAPairExactlyAtTheThreshold) {
  load_into_records(spdf_molecule());
  vantor::atomdis(1, 3, vantor::rmoleculed.vab, vantor::rmoleculed.ab2);
  const vantor::ShellPair pair = vantor::shell_pair_from_records(1, 6);
  // With threshold 0 no pair is dropped, which gives the full list to count against.
  const auto all = vantor::primitive_pairs(pair, 0.0, vantor::rmath.pi);
  ASSERT_EQ(all.size(), 6u);
  const vantor::PrimitivePair& q = all[3];
  // The product is formed from the pair's own stored factors, so that it can equal the screened
  // quantity to the last bit.
  const double at = std::fabs(q.ca * q.cb * q.K);
  const auto kept = [&](double thr) { return vantor::primitive_pairs(pair, thr, vantor::rmath.pi).size(); };
  const auto at_or_above = std::size_t(std::count_if(
      all.begin(), all.end(), [&](const vantor::PrimitivePair& x) { return std::fabs(x.ca * x.cb * x.K) >= at; }));
  // Other pairs may have larger products, so the expected number is counted, not assumed. Here the
  // pair at the threshold itself must survive.
  EXPECT_EQ(kept(at), at_or_above);
  // nextafter gives the next larger double, so exactly this one pair must drop out. That requires
  // that no other pair has the same product.
  EXPECT_EQ(kept(std::nextafter(at, 1.0)), at_or_above - 1);
  // Everything dropped: a zero block.
  double blk[vantor::kBlockSize];
  // Threshold 1 lies above every product of this shell pair. blk is not initialised, so the zeros
  // have to come from overlap_block itself.
  vantor::overlap_block(pair, 1.0, vantor::rmath.pi, blk);
  EXPECT_EQ(*std::max_element(blk, blk + vantor::kBlockSize), 0.0);
}

TEST(IntegralFrame, ComponentTablesAgreeWithTheBasisNumbering) {
  load_into_records(spdf_molecule());
  for (int i = 0; i < vantor::kComponents; ++i) {
    const auto& c = vantor::kCart.comp[i];
    // The records number components from 1 and kCart from 0, hence the + 1. ipt runs through all
    // the shells' components in one sequence, iptl starts again within each L.
    EXPECT_EQ(imoleculed.ipt(c.n[0], c.n[1], c.n[2]), i + 1);
    EXPECT_EQ(imoleculed.iptl(c.n[0], c.n[1], c.n[2]), vantor::kCart.within[i] + 1);
  }
}

TEST(RecurrenceHelpers, DirectionChoiceAndCrossProductTable) {
  load_into_records(spdf_molecule());  // ident
  int d = 0, e[3], cnt[3];
  const int a[3] = {2, 1, 0}, b[3] = {0, 3, 0}, c[3] = {1, 2, 1};
  vantor::scangm(a, b, d, e, cnt);
  // d counts directions from 1, while e and cnt are indexed from 0. The expected values are e as
  // the unit vector along y, then a_y = 1 and b_y - 1 = 2.
  EXPECT_EQ(d, 2);
  EXPECT_EQ(e[1], 1);
  EXPECT_EQ(cnt[0], 1);
  EXPECT_EQ(cnt[1], 2);
  vantor::scangmt(c, a, b, d, e, cnt);
  EXPECT_EQ(d, 2);
  // With the extra index set in front, the counts are c_y = 2, a_y = 1 and b_y - 1 = 2.
  EXPECT_EQ(cnt[0], 2);
  EXPECT_EQ(cnt[1], 1);
  EXPECT_EQ(cnt[2], 2);
  const int bz[3] = {1, 0, 1};  // z before x
  vantor::scangm(a, bz, d, e, cnt);
  EXPECT_EQ(d, 3);
  // The count for the chosen direction is already lowered by one: bz has 1 along z, which leaves
  // 0.
  EXPECT_EQ(cnt[1], 0);
  // vecfso(v, w, d) = e_d x v
  const double v[3] = {0.3, -1.2, 2.0};
  // For dd = 1 the product is (0, -v_z, v_y) = (0, -2.0, -1.2). It only moves and negates
  // components, so exact equality can be asked; a zero of either sign compares equal.
  for (int dd = 1; dd <= 3; ++dd) {
    double w[3], ed[3] = {0, 0, 0}, x[3];
    ed[dd - 1] = 1;
    vantor::vecfso(v, w, dd);
    vantor::vprod(ed, v, x);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(w[n], x[n]);
  }
}

}  // namespace
