// The files of the integral steps: the water example end to end against
// its reference matrices, the layouts at their smallest, the number fields,
// and a matrix file that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "recio/format.h"
#include "vantor/matrix_files.h"
#include "vantor_fixture.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using vantor_test::RunDir;

// A closing newline adds no extra entry, so "a\nb\n" gives two lines, while an empty line in the
// middle is kept as an empty string.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Last blank-separated word of a line as a number.
double last_number(const std::string& line) { return std::stod(line.substr(line.find_last_of(' ') + 1)); }

// Same line count; text lines equal, number lines of the same width with
// their number within tol.
void expect_same_table(const std::string& got, const std::string& want, double tol, const char* what) {
  // The ASSERT macros return from this helper only, so after a failed table the calling test goes
  // on with its next file. The line counts are compared first because the loop indexes both lists
  // with the same k.
  const auto g = lines_of(got), w = lines_of(want);
  ASSERT_EQ(g.size(), w.size()) << what;
  for (std::size_t k = 0; k < g.size(); ++k) {
    // A line counts as numeric when the reference line ends in a digit. "DIM=3" ends in one too
    // but is a heading, so it is excluded here and compared as text.
    const bool numeric = !w[k].empty() && (std::isdigit(static_cast<unsigned char>(w[k].back())) != 0) &&
                         w[k].find("DIM=") == std::string::npos;
    if (!numeric) {
      ASSERT_EQ(g[k], w[k]) << what << " line " << k + 1;
      continue;
    }
    ASSERT_EQ(g[k].size(), w[k].size()) << what << " line " << k + 1;
    // soint lines: the indices and labels before the F20.9 value.
    const std::size_t head = w[k].size() > 20 ? w[k].size() - 20 : 0;
    // A 43-character soint line has a head of 23 characters that must match exactly. A matrix line
    // of 19 characters has a head of 0, so only its width and value are compared.
    ASSERT_EQ(g[k].substr(0, head), w[k].substr(0, head)) << what << " line " << k + 1;
    ASSERT_NEAR(last_number(g[k]), last_number(w[k]), tol) << what << " line " << k + 1;
  }
}

TEST(VantorIntegralFiles, WaterMatchesTheReferenceMatricesAndLeavesNoScratchFiles) {
  RunDir run(vantor_test::data_file("water/vantor.inp").c_str(), vantor_test::data_file("water/vantor_basis").c_str());
  const auto r = run.run();
  // A run ended by a signal has no exit status to read, so the normal exit is established before
  // the status.
  ASSERT_TRUE(r.exited);
  ASSERT_EQ(r.status, 0) << r.err;
  // The reference prints 9 decimals; the screening changes nothing there.
  expect_same_table(read_file(run.file("vantor_overlap.dat")),
                    vantor_test::data_file("water/expected/expected_vantor_overlap.dat"), 1.5e-9, "overlap");
  expect_same_table(read_file(run.file("vantor_dipole.dat")),
                    vantor_test::data_file("water/expected/expected_vantor_dipole.dat"), 1.5e-9, "dipole");
  expect_same_table(read_file(run.file("soint")), vantor_test::data_file("water/expected/expected_soint_table.txt"),
                    1.5e-9, "soint");
  EXPECT_NE(run.report().find(" ONE-ELECTRON SOC INTEGRALS CALCULATED IN"), std::string::npos);
  // The scratch files must be gone after a successful run; the matrix files above are its lasting
  // output.
  for (const char* f : {"ioso.scr", "iomom.scr", "iopm.scr"}) EXPECT_FALSE(file_exists(run.file(f))) << f;
}

// One s shell with a single primitive. After normalisation its self-overlap is exactly 1, whatever
// the exponent, which fixes the overlap file to the last character.
const char* const kOneS = "H 0\nS 1 1.00\n 0.8 1.0\n****\n";

TEST(VantorIntegralFiles, OneAoGivesTheSmallestLayouts) {
  RunDir run("BOHR OCT\nH 0.5 0.0 0.0 1.0\nEND\n", kOneS);
  const auto r = run.run();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(run.file("vantor_overlap.dat")), "     AO_overlap\n        1.000000000\n");
  const auto dip = lines_of(read_file(run.file("vantor_dipole.dat")));
  // 19 components with a heading and one element each make 38 lines. Component c has its heading
  // at index 2(c - 1) and its value right after it, so x is read at 1 and y at 3.
  ASSERT_EQ(dip.size(), 38u);
  for (int c = 1; c <= 19; ++c) EXPECT_EQ(dip[std::size_t(2 * (c - 1))], "DIM=" + std::to_string(c));
  EXPECT_EQ(dip[1], "        0.500000000");  // x of an s function at x = 0.5
  EXPECT_EQ(dip[3], "        0.000000000");
  const auto so = lines_of(read_file(run.file("soint")));
  // Four heading lines, then a title and one element for each of the three components. The x value
  // is therefore at index 5 and the z value at 9. Both are zero because a single s function has no
  // spin-orbit element with itself.
  ASSERT_EQ(so.size(), 4u + 3u * 2u);
  EXPECT_EQ(so[2], " ONE-ELECTRON SOC INTEGRALS <PHI|SOC|PHI>");
  EXPECT_EQ(so[4], " X COMPONENT");
  EXPECT_EQ(so[5], "    1S           1S             0.000000000");
  EXPECT_EQ(so[9], "    1S           1S             0.000000000");
}

TEST(VantorIntegralFiles, WithoutMomentsNoDipoleFileIsTouched) {
  RunDir run("BOHR\nH 0.5 0.0 0.0 1.0\nEND\n", kOneS);
  // The file is planted before the run, so that both deleting and rewriting it would show. The
  // input has no moment keyword here, unlike the OCT and DIP inputs of the other tests.
  tavro_test::write_file(run.file("vantor_dipole.dat"), "older\n");
  ASSERT_EQ(run.run().status, 0);
  EXPECT_EQ(read_file(run.file("vantor_dipole.dat")), "older\n");
  EXPECT_TRUE(file_exists(run.file("vantor_overlap.dat")));
}

TEST(VantorIntegralFiles, AMatrixFileThatCannotBeWrittenStopsNamingIt) {
  for (const char* name : {"vantor_overlap.dat", "vantor_dipole.dat"}) {
    RunDir run("BOHR DIP\nH 0.5 0.0 0.0 1.0\nEND\n", kOneS);
    // A directory of the same name makes opening the file for writing fail even for a privileged
    // user, whom removed write permission would not stop. It has to exist before the run starts.
    ASSERT_EQ(::mkdir(run.file(name).c_str(), 0755), 0);
    const auto r = run.run();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    EXPECT_NE(run.report().find(std::string(" ERROR TRYING TO OPEN THE FILE ") + name), std::string::npos);
    // The error exit has to clear the scratch files as well, not just the normal end of the run.
    for (const char* f : {"ioso.scr", "iomom.scr"}) EXPECT_FALSE(file_exists(run.file(f))) << f;
  }
}

TEST(VantorIntegralFiles, FixedFieldsAreTheTextOfTheFormatter) {
  struct Case {
    double v;
    int w, d;
  };
  // Values at the edges of the field. With 9 decimals -4e-10 rounds to zero and -6e-10 to the last
  // digit; 0.500000000 takes 11 characters and so does not fit a width of 10 with its leading
  // zero; 999999999 fills 19 characters exactly, and its negative needs 20. Signed zero and
  // non-finite values are covered too.
  std::vector<Case> cases = {{0.0, 19, 9},     {-0.0, 19, 9},      {-4e-10, 19, 9},   {-6e-10, 19, 9},
                             {0.5, 19, 9},     {-0.5, 11, 9},      {0.5, 10, 9},      {-0.5, 10, 9},
                             {999999999.0, 19, 9}, {-999999999.0, 19, 9}, {1e10, 19, 9},  {1e300, 20, 9},
                             {2.5e-10, 19, 9}, {1.5e-9, 20, 9},    {65.829540565, 20, 9}, {0.036163, 12, 6},
                             {NAN, 19, 9},     {INFINITY, 19, 9},  {-INFINITY, 20, 9}};
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> expo(-14, 11);
  // Magnitudes run up to 1e12, which overflows both widths, and down to values that round to zero.
  // Widths 19 and 20 alternate; the fixed seed keeps the generator's sequence the same from run to
  // run.
  for (int k = 0; k < 20000; ++k) cases.push_back({mant(gen) * std::pow(10.0, expo(gen)), k % 2 ? 19 : 20, 9});
  for (const Case& c : cases) {
    char field[40];
    vantor::fixed_field(field, c.v, c.w, c.d);
    // The string is built from exactly w characters, so the field needs no terminator.
    ASSERT_EQ(std::string(field, std::size_t(c.w)), recio::fmt_f(c.v, c.w, c.d)) << c.v;
  }
}

}  // namespace
