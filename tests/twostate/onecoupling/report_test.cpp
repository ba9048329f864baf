// Clebsch-Gordan coefficients, the normalisation of the matrix elements
// and the layout of the coupling report.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/coupling_report.h"
#include "twostate_fixture.h"
#include "vantor/ioscr.h"
#include "vantor/math_tables.h"
#include "vantor/records.h"

using twostate::clebsch;

namespace {

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    cd_ = std::make_unique<tavro_test::ScopedChdir>(dir_.path());
    vantor::mathcon();
    twostate_test::open_report();
    vantor::lmolecule.ltwo = false;
    for (int c = 1; c <= 3; ++c) {
      vantor::rmoleculed.soc1au(c) = vantor::rmoleculed.soc2au(c) = 0;
      vantor::rmoleculed.soc1cm(c) = vantor::rmoleculed.soc2cm(c) = 0;
    }
  }
  void TearDown() override {
    recio::close_all();
    cd_.reset();
  }
  tavro_test::TempDir dir_;
  std::unique_ptr<tavro_test::ScopedChdir> cd_;
};

// The MS pairs of the matrix-element rows, in report order.
std::vector<std::pair<double, double>> ms_rows(const std::string& report) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream in(report.substr(report.find(std::string(94, '-'))));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream w(line);
    double a, b;
    if (w >> a >> b) rows.emplace_back(a, b);
  }
  return rows;
}

struct ReportRun {
  int status;
  std::string text;
};

// xyzcomp in a child process for these settings, with the x, y, z
// components in cm-1 as the report shows them (the one-electron ones
// stored at twice their value, for the report to halve).
ReportRun report_for(int mult1, int mult2, int isdisc, const std::array<double, 3>& one = {},
                     const std::array<double, 3>& two = {}) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [&] {
        twostate_test::open_report();
        vantor::imolecule.mult1 = mult1;
        vantor::imolecule.mult2 = mult2;
        vantor::imolecule.isdisc = isdisc;
        for (int c = 1; c <= 3; ++c) {
          vantor::rmoleculed.soc1cm(c) = 2 * one[std::size_t(c - 1)];
          vantor::rmoleculed.soc2cm(c) = two[std::size_t(c - 1)];
        }
        twostate::xyzcomp();
      },
      dir.path());
  return {r.exited ? r.status : -1, tavro_test::read_file(dir.file("vantor.out"))};
}

struct ElementRow {
  double ms1, ms2;
  std::complex<double> one, two, total;
};

// The matrix-element rows: both MS values and the three complex columns.
std::vector<ElementRow> element_rows(const std::string& report) {
  std::vector<ElementRow> rows;
  std::istringstream in(report.substr(report.find(std::string(94, '-'))));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream w(line);
    ElementRow r;
    double v[6];
    if (!(w >> r.ms1 >> r.ms2 >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5])) continue;
    r.one = {v[0], v[1]}, r.two = {v[2], v[3]}, r.total = {v[4], v[5]};
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TEST_F(Report, ClebschGordanAgainstKnownValues) {
  struct Case {
    int j1, j2, m1, m2, j, m;  // doubled
    double value;
  };
  const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
  for (const Case& k : std::vector<Case>{
           {1, 1, 1, -1, 0, 0, 1 / s2},
           {1, 1, -1, 1, 0, 0, -1 / s2},
           {1, 1, 1, 1, 2, 2, 1.0},
           {1, 1, 1, -1, 2, 0, 1 / s2},
           {2, 2, 0, 0, 0, 0, -1 / s3},
           {2, 2, 2, -2, 0, 0, 1 / s3},
           {2, 2, 0, 0, 4, 0, std::sqrt(2.0 / 3.0)},
           {2, 2, 2, 0, 2, 2, 1 / s2},
           {2, 2, 0, 0, 2, 0, 0.0},
           {1, 2, 1, 0, 1, 1, 1 / s3},
           {1, 2, -1, 2, 1, 1, -std::sqrt(2.0 / 3.0)},
           {1, 2, 1, 0, 3, 1, std::sqrt(2.0 / 3.0)},
           {3, 2, 3, -2, 1, 1, 1 / s2},
           {3, 2, 1, 0, 1, 1, -1 / s3},
           {3, 2, -1, 2, 1, 1, 1 / s6},
           {2, 2, 2, 2, 4, 4, 1.0},
           // Selection rules: zero.
           {1, 1, 1, 1, 0, 0, 0.0},
           {1, 1, 3, -1, 2, 2, 0.0},
           {2, 2, 0, 0, 6, 0, 0.0},
           {2, 1, 0, 1, 2, 1, 0.0},
       }) {
    SCOPED_TRACE(std::to_string(k.j1) + " " + std::to_string(k.m1) + " " + std::to_string(k.j2) + " " +
                 std::to_string(k.m2) + " -> " + std::to_string(k.j) + " " + std::to_string(k.m));
    EXPECT_NEAR(clebsch(k.j1, k.j2, k.m1, k.m2, k.j, k.m), k.value, 1e-14);
  }
  // Orthonormality over m1 for (3/2 x 1 -> 5/2, 3/2, 1/2): an identity
  // independent of the table above.
  for (int j : {1, 3, 5})
    for (int jp : {1, 3, 5}) {
      double sum = 0;
      for (int m1 = -3; m1 <= 3; m1 += 2) sum += clebsch(3, 2, m1, 1 - m1, j, 1) * clebsch(3, 2, m1, 1 - m1, jp, 1);
      EXPECT_NEAR(sum, j == jp ? 1.0 : 0.0, 1e-14) << j << " " << jp;
    }
}

TEST_F(Report, ClebschBeyondTheFactorialTableStops) {
  const auto r = tavro_test::run_in_child([] { clebsch(30, 2, 0, 0, 30, 0); });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  const std::string rep = tavro_test::read_file(dir_.file("vantor.out"));
  EXPECT_NE(rep.find(" *** CLEBSCH: INCREASE THE NUMBER OF FACTORIALS ***"), std::string::npos);
  EXPECT_NE(rep.find("    ARE NEEDED    60 INSTEAD OF    30"), std::string::npos);
  // A selection-rule zero never reaches the factorials.
  EXPECT_EQ(clebsch(30, 2, 0, 0, 36, 0), 0.0);
}

TEST_F(Report, SingletsGiveCartesianTablesOfHalvedOneElectronValues) {
  vantor::imolecule.mult1 = vantor::imolecule.mult2 = 1;
  vantor::rmoleculed.soc1au(1) = 2e-6, vantor::rmoleculed.soc1cm(1) = 0.5;
  vantor::rmoleculed.soc1cm(3) = -3.0;
  vantor::rmoleculed.soc2cm(3) = 0.25;  // no two-electron table, but the total adds it
  twostate::xyzcomp();
  const std::string rep = twostate_test::report_text();
  const std::string table = " " + std::string(42, '-') + "\n" + std::string(16, ' ') + "A.U." +
                            std::string(15, ' ') + "CM-1\n\n";
  EXPECT_EQ(rep.substr(0, rep.find("\n TOTAL:")),
            "\n ONE ELECTRON SOC CONTRIBUTION:\n" + table +
                " X          0.000001000         0.250000000\n"
                " Y          0.000000000         0.000000000\n"
                " Z          0.000000000        -1.500000000\n");
  EXPECT_NE(rep.find(" TOTAL:\n" + table + " X          0.000001000         0.250000000\n"), std::string::npos);
  EXPECT_NE(rep.find(" Z          0.000000000        -1.250000000"), std::string::npos);
  EXPECT_EQ(rep.find("TWO ELECTRON"), std::string::npos);
  EXPECT_EQ(vantor::rmoleculed.soc1cm(1), 0.25);
}

TEST_F(Report, NormalisationAndRowOrder) {
  struct Case {
    int mult1, mult2, isdisc;
    std::vector<std::pair<double, double>> rows;
  };
  for (const Case& k : std::vector<Case>{
           {2, 2, 0, {{0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}}},
           {3, 3, 0, {{1, 1}, {0, 0}, {-1, -1}, {1, 0}, {0, 1}, {0, -1}, {-1, 0}}},
           {1, 3, 2, {{0, 0}, {0, 1}, {0, -1}}},
           {2, 4, 2, {{0.5, 0.5}, {-0.5, -0.5}, {0.5, 1.5}, {0.5, -0.5}, {-0.5, 0.5}, {-0.5, -1.5}}},
       }) {
    SCOPED_TRACE(std::to_string(k.mult1) + "," + std::to_string(k.mult2));
    const ReportRun r = report_for(k.mult1, k.mult2, k.isdisc, {1.0, 2.0, 3.0});
    ASSERT_EQ(r.status, 0);
    const std::string& rep = r.text;
    EXPECT_EQ(ms_rows(rep), k.rows);
    // For S1 = S2 the equal-MS element at MS = S is the z component itself.
    if (k.isdisc == 0) {
      std::istringstream in(rep.substr(rep.find(std::string(94, '-'))));
      std::string line;
      std::getline(in, line);
      std::getline(in, line);
      std::getline(in, line);
      std::istringstream w(line);
      double ms1, ms2, r1, i1;
      w >> ms1 >> ms2 >> r1 >> i1;
      EXPECT_NEAR(r1, 3.0, 1e-4);
      EXPECT_EQ(i1, 0.0);
    }
  }
  // Heads exactly.
  const std::string rep = report_for(2, 2, 0, {1.0, 0.0, 0.0}).text;
  EXPECT_EQ(rep.substr(0, rep.find("\n\n     0.50")),
            "\n\n " + std::string(30, '*') + "\n *** MATRIX ELEMENTS (CM-1) ***\n " + std::string(30, '*') +
                "\n\n  (I-STATE) (II-STATE)            1-el                    2-el                   TOTAL\n"
                "      MS        MS            R           I           R           I           R           I\n " +
                std::string(94, '-'));
  EXPECT_NE(rep.find("\n     0.50     -0.50         1.0000      0.0000      0.0000      0.0000      1.0000      0.0000\n"),
            std::string::npos)
      << rep;
}

TEST_F(Report, UnnormalisablePairsStopBeforeAnyRow) {
  for (int isdisc : {1, 0, 2}) {
    const ReportRun r = report_for(isdisc == 0 ? 1 : 2, 3, isdisc);
    EXPECT_EQ(r.status, 1) << isdisc;
    EXPECT_NE(r.text.find(std::string(94, '-') + "\n MATRELEM: NORMALIZATION = 0\n"), std::string::npos) << r.text;
  }
}

// The rows against matrix elements worked out by hand with state I the
// bra, for components x, y, z of the determinant coupling (the stored
// values, without the -i of the momentum).
// Doublet pair, one electron p -> q of spin sigma: <p s|h.s|q s'> with
// <a|s|a> = (0, 0, 1/2), <a|s|b> = (1/2, -i/2, 0), <b|s|a> = (1/2, i/2, 0)
// gives z, -z, x - iy, x + iy. Singlet a^2 against the triplet of a, b
// (|aa ab|, (|aa bb| + |ab ba|)/sqrt 2, |ab bb|, Condon-Shortley): the
// elements with MS(II) = 0, 1, -1 are -sqrt(2) z, x + iy, -x + iy, and
// the report prints them times -1, the normalisation's sign.
TEST_F(Report, RowsAreTheElementsWithStateIAsTheBra) {
  using C = std::complex<double>;
  using Element = std::function<C(double x, double y, double z)>;
  struct Case {
    int mult1, mult2, isdisc;
    std::vector<std::pair<double, double>> ms;
    std::vector<Element> element;
  };
  const double r2 = std::sqrt(2.0);
  const std::vector<Case> cases = {
      {2, 2, 0, {{0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}},
       {[](double, double, double z) { return C(z); }, [](double, double, double z) { return C(-z); },
        [](double x, double y, double) { return C(x, -y); }, [](double x, double y, double) { return C(x, y); }}},
      {1, 3, 2, {{0, 0}, {0, 1}, {0, -1}},
       {[r2](double, double, double z) { return C(r2 * z); }, [](double x, double y, double) { return -C(x, y); },
        [](double x, double y, double) { return -C(-x, y); }}},
  };
  const std::array<double, 3> one{1.0, 2.0, 3.0}, two{-0.5, 0.25, -0.75};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.mult1) + "," + std::to_string(k.mult2));
    const ReportRun r = report_for(k.mult1, k.mult2, k.isdisc, one, two);
    ASSERT_EQ(r.status, 0);
    const std::vector<ElementRow> rows = element_rows(r.text);
    ASSERT_EQ(rows.size(), k.ms.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(std::to_string(rows[i].ms1) + " " + std::to_string(rows[i].ms2));
      EXPECT_EQ(std::make_pair(rows[i].ms1, rows[i].ms2), k.ms[i]);
      const C e1 = k.element[i](one[0], one[1], one[2]), e2 = k.element[i](two[0], two[1], two[2]);
      EXPECT_NEAR(std::abs(rows[i].one - e1), 0.0, 1e-4) << rows[i].one;
      EXPECT_NEAR(std::abs(rows[i].two - e2), 0.0, 1e-4) << rows[i].two;
      EXPECT_NEAR(std::abs(rows[i].total - e1 - e2), 0.0, 1e-4) << rows[i].total;
    }
  }
}
