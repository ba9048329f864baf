// Whole-run invariances of qev_overlap on ethylene pairs, to 0.001 meV:
// exchanging the position files, translating and rotating the whole
// configuration, and reversing the order of the types in the description.
#include <gtest/gtest.h>

#include <cmath>

#include "qev_fixtures.h"
#include "rotations.h"
#include "temp_dir.h"

namespace {

using namespace qev_test;
using tavro_test::TempDir;
using tavro_test::write_file;

const std::string kData = TAVRO_TEST_DATA_DIR "/qev_overlap/";

TypeXml ethylene(const std::string& name, const std::string& torbital) {
  return {name, kData + "ethylene.xyz", kData + "ethylene.orb", torbital, "1 2 3 4 5 6",
          "12 12 1 1 1 1"};
}

struct Couplings {
  std::vector<double> vh, vl;
};

// Runs the program on the records and returns both result files' values.
Couplings run(const std::vector<TypeXml>& types, const std::vector<Placement>& a,
              const std::vector<Placement>& b) {
  TempDir dir;
  write_file(dir.file("t.xml"), description(types));
  write_file(dir.file("a.pos"), position_file(a));
  write_file(dir.file("b.pos"), position_file(b));
  const tavro_test::RunResult r =
      run_qev(dir.path(), {"--mols", "t.xml", "--pos1", "a.pos", "--pos2", "b.pos", "--postfix", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  return {result_values(dir.file("VH0.dat")), result_values(dir.file("VL0.dat"))};
}

void expect_near(const Couplings& x, const Couplings& y, const char* what) {
  ASSERT_EQ(x.vh.size(), y.vh.size()) << what;
  for (std::size_t k = 0; k < x.vh.size(); ++k) {
    EXPECT_NEAR(x.vh[k], y.vh[k], 1e-3) << what << " record " << k + 1;
    EXPECT_NEAR(x.vl[k], y.vl[k], 1e-3) << what << " record " << k + 1;
  }
}

// Pairs of the types "p" and "q": stacked, slipped, rotated and tilted. A
// record's normal drives the molecule's third principal axis, which for
// ethylene is the C=C bond; with the unit rows the molecule lies in the yz
// plane, so a pair stacks along x.
struct Configuration {
  std::vector<Placement> a, b;
  Configuration() {
    const struct {
      std::array<double, 3> ta, tb, axis_a, axis_b;
      double angle_a, angle_b;
    } pairs[] = {
        {{0, 0, 0}, {3.6, 0, 0}, {0, 0, 1}, {0, 0, 1}, 0.0, 0.0},
        {{0.2, -0.1, 0.0}, {0.9, 0.4, 3.7}, {0, 0, 1}, {0, 0, 1}, 0.1, 1.2},
        {{1, 2, 3}, {1.5, 2.3, 6.9}, {1, 1, 0}, {0.3, -1, 0.2}, 0.3, 0.5},
        {{-4, 0, 1}, {-1, 0.5, 2}, {0, 1, 0}, {1, 0, 1}, 1.0, 2.0},
    };
    for (const auto& p : pairs) {
      a.push_back({"p", p.ta, rotation(p.axis_a, p.angle_a)});
      b.push_back({"q", p.tb, rotation(p.axis_b, p.angle_b)});
    }
  }
};

// HOMO first; last HOMO-1 against LUMO.
const std::vector<TypeXml> kTypes = {ethylene("p", "6 5"), ethylene("q", "6 7")};

TEST(QevInvariance, ExchangingThePositionFiles) {
  const Configuration c;
  const Couplings forward = run(kTypes, c.a, c.b);
  EXPECT_GT(std::abs(forward.vh[0]), 1.0);  // a stacked pair couples by meV
  expect_near(forward, run(kTypes, c.b, c.a), "exchanged");
}

TEST(QevInvariance, TranslatingBothMolecules) {
  const Configuration c;
  Configuration moved = c;
  for (auto* list : {&moved.a, &moved.b})
    for (Placement& p : *list)
      for (int k = 0; k < 3; ++k) p.t[k] += std::array<double, 3>{12.5, -7.25, 30.0}[k];
  expect_near(run(kTypes, c.a, c.b), run(kTypes, moved.a, moved.b), "translated");
}

TEST(QevInvariance, RotatingTheWholeConfiguration) {
  const Configuration c;
  const Couplings reference = run(kTypes, c.a, c.b);
  for (const Rows& r : {rotation({1, -2, 0.5}, 0.9), rotation({0, 0, 1}, 3.0), rotation({1, 1, 1}, -2.2)}) {
    Configuration turned = c;
    for (auto* list : {&turned.a, &turned.b}) {
      for (Placement& p : *list) {
        p.t = rotate_vector(r, p.t);
        p.rows = rotate_rows(r, p.rows);
      }
    }
    expect_near(reference, run(kTypes, turned.a, turned.b), "rotated");
  }
}

TEST(QevInvariance, ReversingTheOrderOfTheTypes) {
  const Configuration c;
  expect_near(run(kTypes, c.a, c.b), run({kTypes[1], kTypes[0]}, c.a, c.b), "types reversed");
}

// Both molecules in one plane: an in-plane orbital (HOMO-1) of one against
// the pi orbital of the other vanishes by that mirror plane.
TEST(QevInvariance, SymmetricConfigurationGivesExactZero) {
  std::vector<Placement> a, b;
  for (double d : {3.0, 4.0, 6.0}) {
    a.push_back(Placement{"s"});
    b.push_back(Placement{"pi", {0, d, 0.5 * d}, rotation({1, 0, 0}, 0.3 * d)});
  }
  TempDir dir;
  write_file(dir.file("t.xml"), description({ethylene("s", "5"), ethylene("pi", "6")}));
  write_file(dir.file("a.pos"), position_file(a));
  write_file(dir.file("b.pos"), position_file(b));
  const tavro_test::RunResult r =
      run_qev(dir.path(), {"--mols", "t.xml", "--pos1", "a.pos", "--pos2", "b.pos", "--postfix", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string zeros = "3\n       0.000 meV\n       0.000 meV\n       0.000 meV\n";
  EXPECT_EQ(tavro_test::read_file(dir.file("VH0.dat")), zeros);
  EXPECT_EQ(tavro_test::read_file(dir.file("VL0.dat")), zeros);
}

}  // namespace
