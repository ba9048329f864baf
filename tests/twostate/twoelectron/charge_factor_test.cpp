// vantor_twostate end to end on the water singlet and triplet checkpoints
// with the two-electron step on, run once with every geometry factor f at
// 1 and once at 2. f scales the spin-orbit charge of each atom and so the
// one-electron operator; the two-electron operator has no charge in it.
// The one-electron columns must double, the two-electron columns must not
// move, and the total must stay their sum, for every MS pair.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"

namespace {

std::string data(const std::string& name) { return std::string(TAVRO_TEST_DATA_DIR) + "/twostate/" + name; }

struct Row {
  double ms1, ms2;
  double v[6];  // 1-el R I, 2-el R I, total R I (cm-1)
};

std::vector<Row> matrix_rows(const std::string& report) {
  std::vector<Row> rows;
  const std::size_t head = report.find("*** MATRIX ELEMENTS (CM-1) ***");
  if (head == std::string::npos) return rows;
  const std::size_t start = report.find(std::string(94, '-'), head);
  if (start == std::string::npos) return rows;
  std::istringstream in(report.substr(start));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    std::istringstream w(line);
    Row r;
    if (!(w >> r.ms1 >> r.ms2)) break;
    for (double& x : r.v)
      if (!(w >> x)) return rows;
    rows.push_back(r);
  }
  return rows;
}

std::string run_with_factor(const std::string& f) {
  tavro_test::TempDir dir;
  tavro_test::write_file(dir.file("vantor.inp"), "ANG UKS SPH GAU TWO\nO 0.0 0.0 0.1173 " + f +
                                                     "\nH 0.0 0.7572 -0.4692 " + f + "\nH 0.0 -0.7572 -0.4692 " +
                                                     f + "\nEND\n");
  tavro_test::write_file(dir.file("vantor_basis"), tavro_test::read_file(data("basis_cc-pvdz")));
  const tavro_test::RunResult r = tavro_test::run_program(
      TWOSTATE_PROGRAM,
      {"--mult1", "1", "--mult2", "3", "--alpha-major1", "--alpha-major2", "--isdisc", "2",
       data("water_uhf_singlet.fchk"), data("water_uhf_triplet.fchk")},
      dir.path());
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  return tavro_test::read_file(dir.file("vantor.out"));
}

}  // namespace

TEST(ChargeFactor, ScalesTheOneElectronPartOnlyInAWholeRun) {
  const std::string rep1 = run_with_factor("1.0"), rep2 = run_with_factor("2.0");
  const std::vector<Row> a = matrix_rows(rep1), b = matrix_rows(rep2);
  // Singlet with triplet: one MS(I) against three MS(II).
  ASSERT_EQ(a.size(), 3u) << rep1;
  ASSERT_EQ(b.size(), 3u) << rep2;
  EXPECT_NE(rep1.find("TWO-ELECTRON SOC INTEGRALS CALCULATED IN"), std::string::npos);
  double one = 0, two = 0, cross = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a[k].ms1, b[k].ms1);
    EXPECT_EQ(a[k].ms2, b[k].ms2);
    for (int c = 0; c < 2; ++c) {
      // Printed to four decimals: doubling a rounded value can be off by
      // one unit of the last place on each side.
      EXPECT_NEAR(b[k].v[c], 2 * a[k].v[c], 1.5e-4) << "1-el " << c;
      EXPECT_EQ(b[k].v[2 + c], a[k].v[2 + c]) << "2-el " << c;
      for (const Row* r : {&a[k], &b[k]}) EXPECT_NEAR(r->v[4 + c], r->v[c] + r->v[2 + c], 1.5e-4) << "total " << c;
      one += a[k].v[c] * a[k].v[c];
      two += a[k].v[2 + c] * a[k].v[2 + c];
      cross += a[k].v[c] * a[k].v[2 + c];
    }
  }
  // Both parts present, or the check proves nothing; in a light molecule
  // the two-electron part screens the one-electron part by a sizeable
  // fraction, so it points the other way.
  EXPECT_GT(one, 1.0);
  EXPECT_GT(two, 1e-2 * one);
  EXPECT_LT(cross, 0.0);
}
