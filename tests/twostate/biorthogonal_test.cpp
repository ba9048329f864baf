// Densities, moments, Gram-Schmidt and corresponding orbitals over a small
// hand-made AO metric, checked against identities that do not depend on
// how the decomposition chose its vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "recio/format.h"
#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/biorthogonal.h"
#include "twostate/densities.h"
#include "twostate/units.h"
#include "twostate_fixture.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"

using twostate::MoMatrix;
using namespace twostate_test;

namespace {

constexpr int kN = 6;

// A positive definite metric: unit diagonal, decaying off-diagonal overlaps.
MoMatrix metric() {
  // Symmetric in i and j, as a metric must be: i = 1, j = 2 gives 0.3 / 2 * 3 / 12 = 0.0375, and
  // so does the swapped pair.
  return matrix_of(kN, kN, kN, [](int i, int j) { return i == j ? 1.0 : 0.3 / (1 + std::abs(i - j)) * (i + j) / 12.0; });
}

MoMatrix mos_of(int seed) {
  // The sine part alone has rank two, because sin(a + b) splits into two products of a row and a
  // column factor. The 1.5 on the diagonal is what lets all six columns be independent, which
  // Gram-Schmidt needs.
  return matrix_of(kN, kN, kN, [seed](int i, int j) {
    return std::sin(1.3 * i + 0.7 * j * seed + seed) + (i == j ? 1.5 : 0.0);
  });
}

// a^T S b over the AOs.
MoMatrix overlap(const MoMatrix& a, const MoMatrix& s, const MoMatrix& b) {
  MoMatrix o(kN);
  for (int k = 1; k <= kN; ++k)
    for (int l = 1; l <= kN; ++l) {
      // Column k of a is paired with column l of b, so rows of the result belong to the first set
      // and columns to the second; swapping the arguments transposes it, the metric being
      // symmetric.
      double sum = 0;
      for (int i = 1; i <= kN; ++i)
        for (int j = 1; j <= kN; ++j) sum += a(i, k) * s(i, j) * b(j, l);
      o(k, l) = sum;
    }
  return o;
}

// Determinant of the leading m x m block by Gaussian elimination with
// partial pivoting, independent of LAPACK.
double det(const MoMatrix& o, int m) {
  std::vector<std::vector<double>> a(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(m)));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) a[std::size_t(i)][std::size_t(j)] = o(i + 1, j + 1);
  double d = 1;
  for (std::size_t c = 0; c < std::size_t(m); ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < std::size_t(m); ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // Each row exchange flips the sign of the determinant, so d follows it; the test of the
    // recorded sign depends on this.
    if (p != c) {
      std::swap(a[p], a[c]);
      d = -d;
    }
    d *= a[c][c];
    for (std::size_t r = c + 1; r < std::size_t(m); ++r) {
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < std::size_t(m); ++k) a[r][k] -= f * a[c][k];
    }
  }
  return d;
}

// Every test gets its own directory, an open report and the metric in a scratch record. The flags
// and the determinant sign are global and outlive a test, so SetUp puts them back to a known
// state.
class Biorthogonal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The change of directory comes first, so that files opened by relative name land in the
    // temporary directory.
    cd_ = std::make_unique<tavro_test::ScopedChdir>(dir_.path());
    set_basis({0, 0, 0, 0, 0, 0});
    open_report();
    s_ = metric();
    // overfs and muldens take no metric argument; the tests supply it through record 4 and compare
    // the results with s_.
    vantor::ioscr(s_.data(), kN * kN, "WRITE", "ZERO", 4);
    vantor::lmolecule.lnob = false;
    vantor::lmolecule.lgs = false;
    twostate::reset_determinant_sign();
  }
  void TearDown() override {
    // Units are closed before their files are removed, and the working directory is left last,
    // while the temporary directory still exists.
    recio::close_all();
    vantor::remove_scratch_files();
    cd_.reset();
  }
  MoMatrix record(int r) {
    MoMatrix o(kN);
    vantor::ioscr(o.data(), kN * kN, "READ", "ZERO", r);
    return o;
  }
  // Declared before cd_ and so destroyed after it: even without TearDown's reset, the working
  // directory is restored before the directory is removed.
  tavro_test::TempDir dir_;
  std::unique_ptr<tavro_test::ScopedChdir> cd_;
  MoMatrix s_;
};

}  // namespace

TEST_F(Biorthogonal, CorrespondingOrbitalsDiagonaliseTheOccupiedOverlap) {
  struct Counts {
    int n1, n2;
  };
  // Equal counts, fewer in state I, fewer in state II, and all orbitals occupied: the occupied
  // block is square, wide, tall and full in turn.
  for (const Counts k : {Counts{3, 3}, Counts{2, 4}, Counts{4, 2}, Counts{6, 6}}) {
    SCOPED_TRACE(std::to_string(k.n1) + " / " + std::to_string(k.n2));
    MoMatrix c1 = mos_of(1), c2 = mos_of(2);
    const MoMatrix c1_in = c1, c2_in = c2;
    const MoMatrix before = overlap(c1, s_, c2);
    // The sign is global, so it is reset for each pair of counts; otherwise an earlier pair could
    // affect the comparison with the determinant.
    twostate::reset_determinant_sign();
    twostate::overfs(c1, c2, k.n1, k.n2, kN, 5);

    // The record holds state I rows and state II columns whatever the
    // roles in the decomposition.
    const MoMatrix rec = record(5);
    // overfs changes c1 and c2 in place, so this is the overlap of the transformed orbitals, while
    // `before` keeps that of the orbitals as read.
    const MoMatrix after = overlap(c1, s_, c2);
    for (int i = 1; i <= kN; ++i)
      for (int j = 1; j <= kN; ++j) EXPECT_NEAR(rec(i, j), after(i, j), 1e-12);
    const int m = std::min(k.n1, k.n2);
    double product = 1;
    for (int i = 1; i <= k.n1; ++i)
      for (int j = 1; j <= k.n2; ++j) {
        // The whole n1 x n2 block is checked, not just its square part: with counts 2 and 4,
        // columns 3 and 4 must vanish in both rows.
        if (i != j) {
          EXPECT_NEAR(rec(i, j), 0.0, 1e-12) << i << "," << j;
        }
      }
    for (int i = 1; i <= m; ++i) {
      EXPECT_GE(rec(i, i), 0.0);
      // Singular values come in descending order; the small slack allows for rounding between
      // nearly equal ones.
      if (i > 1) {
        EXPECT_LE(rec(i, i), rec(i - 1, i - 1) + 1e-14);
      }
      product *= rec(i, i);
    }
    // Unoccupied MOs stay as read.
    for (int j = k.n1 + 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) EXPECT_EQ(c1(i, j), c1_in(i, j));
    for (int j = k.n2 + 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) EXPECT_EQ(c2(i, j), c2_in(i, j));
    // The overlap of the two determinants as read equals the product of the
    // singular values times the recorded sign of the transformations.
    if (k.n1 == k.n2) {
      // Only equal counts give a square block with a determinant. The singular values are not
      // negative, so their product alone would lose the sign of a negative determinant.
      EXPECT_NEAR(det(before, m), twostate::determinant_sign() * product, 1e-10);
    }
  }
  const std::string rep = report_text();
  EXPECT_NE(rep.find("\n ORTSVDLAP: DGESVD SUCCESSFULL EXIT:    0\n"), std::string::npos);
  EXPECT_NE(rep.find("\n BIORTHOGONALIZATION PERFORMED IN"), std::string::npos);
}

TEST_F(Biorthogonal, WithoutBiorthogonalisationTheRecordIsThePlainOverlap) {
  vantor::lmolecule.lnob = true;
  MoMatrix c1 = mos_of(1), c2 = mos_of(2);
  const MoMatrix plain = overlap(c1, s_, c2);
  twostate::overfs(c1, c2, 3, 3, kN, 6);
  const MoMatrix rec = record(6);
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j) EXPECT_NEAR(rec(i, j), plain(i, j), 1e-12);
  // Plain overlaps must leave no trace of a decomposition in the report.
  EXPECT_EQ(report_text(), "");
}

TEST_F(Biorthogonal, ASpinWithoutOccupiedOrbitalsIsNotDecomposed) {
  MoMatrix c1 = mos_of(1), c2 = mos_of(2);
  const MoMatrix c1_in = c1;
  twostate::overfs(c1, c2, 3, 0, kN, 5);
  for (int j = 1; j <= kN; ++j)
    for (int i = 1; i <= kN; ++i) EXPECT_EQ(c1(i, j), c1_in(i, j));
  EXPECT_EQ(report_text().find("DGESVD"), std::string::npos);
  // SetUp left the sign at its reset value, and a skipped decomposition must not touch it.
  EXPECT_EQ(twostate::determinant_sign(), 1.0);
}

TEST_F(Biorthogonal, GramSchmidtCountsAndTitles) {
  vantor::lmolecule.lgs = true;
  vantor::imoleculed.nsph = kN;
  MoMatrix c = mos_of(3);
  const double w[kN] = {1, 1, 1, 1, 0, 0};
  // Once the orbitals are orthonormal, the electron count is the sum of the occupations used: four
  // times 1 gives 4. The orthogonalised c is kept for the two calls below.
  twostate::muldens(c, kN, 4, w, "FIRST");
  const MoMatrix o = overlap(c, s_, c);
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j) EXPECT_NEAR(o(i, j), i == j ? 1.0 : 0.0, 1e-12);
  vantor::lmolecule.lgs = false;
  const double half[kN] = {0.5, 0.5, 0.5, 0, 0, 0};
  // Three occupations of 0.5 give 1.5 electrons, and "NONE" prints no title. The next call uses
  // only the first two entries of w, hence 2 although w sums to 4.
  twostate::muldens(c, kN, 3, half, "NONE");
  twostate::muldens(c, kN, 2, w, "SECOND");
  EXPECT_EQ(report_text(),
            "\n GRAM-SCHMIDT ORTHOGONALIZATION\n\n\n *** BEFORE SVD (BIORTHOGONALIZATION) ***\n\n"
            " NUMBER OF ELECTRONS =         4.000000000\n"
            " NUMBER OF ELECTRONS =         1.500000000\n"
            "\n\n *** AFTER SVD (BIORTHOGONALIZATION)  ***\n\n"
            " NUMBER OF ELECTRONS =         2.000000000\n");
}

TEST_F(Biorthogonal, ALinearlyDependentMoStopsGramSchmidt) {
  // The refusal ends the process, so it runs in a child. Had ortho returned, the child would exit
  // with status 0 and the check for 1 would fail.
  const auto r = tavro_test::run_in_child([&] {
    MoMatrix c = mos_of(3);
    // MO 3 becomes 2 * MO 1 - MO 2, so nothing but rounding is left of it after projection on the
    // first two.
    for (int i = 1; i <= kN; ++i) c(i, 3) = 2 * c(i, 1) - c(i, 2);
    twostate::ortho_context("STATE II BETA SLOT");
    twostate::ortho(s_, c, kN, kN);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ORTHO: MO    3 OF STATE II BETA SLOT IS LINEARLY DEPENDENT"), std::string::npos) << r.err;
}

TEST_F(Biorthogonal, OverlapTablesFlagResiduesOfEitherSign) {
  MoMatrix a(kN), b(kN);
  a(1, 1) = 0.99;
  a(2, 2) = 0.5;
  a(1, 2) = -2e-10;  // a negative residue is flagged too
  a(2, 1) = 1e-10;   // at the threshold: not flagged
  a(3, 3) = 0.25;    // the diagonal list runs to the larger count
  b(1, 1) = 1.0;
  vantor::ioscr(a.data(), kN * kN, "WRITE", "ZERO", 5);
  vantor::ioscr(b.data(), kN * kN, "WRITE", "ZERO", 6);
  recio::open(9, "alpha.ovl", recio::OpenSpec::text(recio::OpenStatus::Replace));
  recio::open(10, "beta.ovl", recio::OpenSpec::text(recio::OpenStatus::Replace));
  twostate::overabu(kN, 2, 1, 3, 1);
  // Both units are closed before the files are read back, so that buffered lines are on disk.
  recio::close(9);
  recio::close(10);
  // Both the residue and the threshold round to zero at nine decimals, so the flag line is the
  // only visible difference between -2e-10 and 1e-10.
  const std::string flag = "OFF DIAGONAL ELEMENT >         0.000000000\n";
  const auto row = [](int i, int j, const char* v) {
    return recio::Line().i(i, 7).x(4).i(j, 7).x(10).a(v, 20).str() + "\n";
  };
  EXPECT_EQ(tavro_test::read_file("alpha.ovl"),
            "\nTWO-STATE MO OVERLAP INTEGRALS\n\n" + row(1, 1, "0.990000000") + row(1, 2, "0.000000000") + flag +
                row(1, 3, "0.000000000") + row(2, 1, "0.000000000") + row(2, 2, "0.500000000") +
                row(2, 3, "0.000000000") + "\nDIAGONAL ELEMENTS\n\n" + row(1, 1, "0.990000000") +
                row(2, 2, "0.500000000") + row(3, 3, "0.250000000"));
  EXPECT_EQ(tavro_test::read_file("beta.ovl"), "\nTWO-STATE MO OVERLAP INTEGRALS\n\n" + row(1, 1, "1.000000000") +
                                                   "\nDIAGONAL ELEMENTS\n\n" + row(1, 1, "1.000000000"));
}

TEST_F(Biorthogonal, MomentsFromDensitiesAndNuclei) {
  using vantor::rmolecule;
  vantor::imoleculed.mord = 1;
  vantor::imoleculed.natom = 1;
  rmolecule.zatom(1) = 8;
  rmolecule.coord(1, 1) = 0.5;
  rmolecule.coord(2, 1) = 0;
  rmolecule.coord(3, 1) = -1.5;
  rmolecule.debye = 2.54174780119995;
  rmolecule.bohrang = 1.88972595820018;
  // Moment matrices: x zero, y zero, z with d11 = 1, d22 = 3, d12 = 0.25.
  MoMatrix d(kN);
  // Records 2, 3 and 4 hold x, y and z. All are zeroed first; z is overwritten once its elements
  // are set.
  for (int c = 2; c <= 4; ++c) vantor::ioscr(d.data(), kN * kN, "WRITE", "MOME", c);
  d(1, 1) = 1;
  d(2, 2) = 3;
  d(1, 2) = d(2, 1) = 0.25;
  vantor::ioscr(d.data(), kN * kN, "WRITE", "MOME", 4);
  // MO 1 = (AO 1 + AO 2)/sqrt 2: <z> = (1 + 3)/2 + 0.25 = 2.25; MO 2 = AO 2: 3.
  const double r = 1 / std::sqrt(2.0);
  MoMatrix c(kN);
  c(1, 1) = c(2, 1) = r;
  c(2, 2) = 1;
  MoMatrix e(kN);
  twostate::multipole(c, c, c, e, 1, 2, 2, 0, kN);
  const double k = rmolecule.debye;
  const std::string rep = report_text();
  const auto line = [](const char* lab, double n, double el) {
    return recio::Line().x(1).a(recio::fit(lab, 3)).f(n, 14, 6).f(el, 14, 6).f(n + el, 14, 6).str() + "\n";
  };
  const std::string head = std::string(" ") + std::string(45, '-') + "\n " + std::string(10, ' ') + "NUCLEAR" +
                           std::string(5, ' ') + "ELECTRONIC" + std::string(6, ' ') + "TOTAL\n\n DIPOLE\n";
  // Nuclei add charge times coordinate, 8 * 0.5 = 4 for x and 8 * -1.5 = -12 for z; electrons
  // count with a negative sign. Both are scaled to debyes.
  EXPECT_EQ(rep, "\n MOMENTS IN DEBYES OF THE I STATE:\n" + head + line("X", 4 * k, 0) + line("Y", 0, 0) +
                     line("Z", -12 * k, -(2.25 + 2.25 + 3) * k) + "\n MOMENTS IN DEBYES OF THE II STATE:\n" + head +
                     line("X", 4 * k, 0) + line("Y", 0, 0) + line("Z", -12 * k, -(2.25 + 3) * k));
  // The off-diagonal pair enters once, 1 + 9 + 0.25 * 0.25 = 10.0625; a sum over all four elements
  // would give 10.125.
  EXPECT_DOUBLE_EQ(twostate::traatb(d.data(), d.data(), kN, 2), 1 + 9 + 0.0625);
}
