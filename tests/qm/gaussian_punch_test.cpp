/*
 * Checks how qm::Gaussian::ParseOrbFile reads punch files of orbital energies and coefficients,
 * using text built here rather than stored samples. The helpers d_field, header and punch turn
 * known numbers into file text, which a test writes to a temporary directory and reads back
 * through parse, and expect_matrices compares the reader's matrices with those numbers. The tests
 * cover line layout and line ends, repeated headers and repeated calls, progress output, and the
 * exact messages and leftover state after a failure. File text counts orbitals from 1 and so do
 * the matrices, while the vectors here start at 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qm/qm_gaussian.h"
#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::write_file;

namespace {

// A value as a Fortran D15.8 field.
std::string d_field(double v) {
  // The value must be finite, because the text for an infinity or NaN has no 'E' to replace. For
  // example, -1.25 becomes "-1.25000000D+00", which fills all 15 columns, so neighbouring fields
  // can touch and must be split by column, not by blanks.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%15.8E", v);
  std::string s(buf);
  s[s.find('E')] = 'D';
  return s;
}

// Pads the orbital number to five columns for 1 to 99; a three-digit number would make the line
// one column wider. The energy loses its leading blanks so that it follows "OE=" directly.
std::string header(int number, double energy) {
  std::string e = d_field(energy);
  while (!e.empty() && e[0] == ' ') e.erase(0, 1);
  return std::string(number < 10 ? "    " : "   ") + std::to_string(number) + " Alpha MO OE=" + e;
}

// A punch file of the given orbitals (column m = orbital m + 1), `per_line`
// coefficients to a line, lines ended by `eol`.
std::string punch(const std::vector<double>& energies,
                  const std::vector<std::vector<double>>& orbitals, int per_line,
                  const std::string& eol = "\n") {
  std::string text = "(5D15.8)" + eol;
  for (std::size_t m = 0; m < orbitals.size(); ++m) {
    // Needs at least one energy for each orbital.
    text += header(static_cast<int>(m) + 1, energies[m]) + eol;
    for (std::size_t a = 0; a < orbitals[m].size(); ++a) {
      text += d_field(orbitals[m][a]);
      // The two conditions share one line end, so a full last line is not followed by an empty
      // one. With 7 coefficients at 5 to a line, breaks come after the fifth and the seventh.
      if ((a + 1) % per_line == 0 || a + 1 == orbitals[m].size()) text += eol;
    }
  }
  return text;
}

struct Result {
  bool ok;
  std::string out;
};

// The call must finish before the captured text is fetched, hence the separate variable. Fetching
// also ends the capture, so parse can be called again in the same test.
Result parse(qm::Gaussian& g, const std::string& path) {
  testing::internal::CaptureStdout();
  const bool ok = g.ParseOrbFile(path);
  return {ok, testing::internal::GetCapturedStdout()};
}

// Expects square coefficients, with the AO as row and the MO as column. The energies may outnumber
// the orbitals, as they do when a header is repeated. A failed ASSERT here leaves only this
// helper, and the calling test goes on.
void expect_matrices(qm::Gaussian& g, const std::vector<double>& energies,
                     const std::vector<std::vector<double>>& orbitals) {
  const int n = static_cast<int>(orbitals.size());
  ASSERT_EQ(g._mo_energies.get_rows(), 1);
  ASSERT_EQ(g._mo_energies.get_cols(), static_cast<int>(energies.size()));
  for (std::size_t i = 0; i < energies.size(); ++i)
    EXPECT_DOUBLE_EQ(g._mo_energies.get_elem(1, static_cast<int>(i) + 1), energies[i]);
  ASSERT_EQ(g._mo_coefficients.get_rows(), n);
  ASSERT_EQ(g._mo_coefficients.get_cols(), n);
  for (int m = 1; m <= n; ++m)
    for (int a = 1; a <= n; ++a)
      EXPECT_DOUBLE_EQ(g._mo_coefficients.get_elem(a, m), orbitals[m - 1][a - 1])
          << "AO " << a << " MO " << m;
}

// Each value has few enough digits to survive the eight decimals of d_field, so reading it back
// gives the same double.
const std::vector<double> kEnergies3 = {-20.5, -1.25, 0.375};
const std::vector<std::vector<double>> kOrbitals3 = {
    {0.5, -0.25, 0.125}, {1.5e-3, 0.75, -0.9921875}, {-2.0, 3.0e+1, 0.0}};

TEST(GaussianPunch, CoefficientsMayBeSpreadOverAnyNumberOfLines) {
  tavro_test::TempDir tmp;
  for (int per_line : {3, 2, 1}) {
    const std::string file = tmp.file("orb" + std::to_string(per_line) + ".pun");
    write_file(file, punch(kEnergies3, kOrbitals3, per_line));
    qm::Gaussian g;
    const Result r = parse(g, file);
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_EQ(r.out, "");  // quiet reader
    EXPECT_EQ(g._orb_file_name, file);
    EXPECT_EQ(g._number_of_levels, 3u);
    EXPECT_EQ(g._orb_basis_set_size, 3u);
    EXPECT_TRUE(g._has_mo_energies);
    EXPECT_TRUE(g._has_mo_coefficients);
    expect_matrices(g, kEnergies3, kOrbitals3);
  }
}

TEST(GaussianPunch, LargerFileWithCarriageReturnsAndNoFinalLineEnd) {
  // Seven AOs at five fields a line: every orbital spans a line of five and
  // one of two. Lone carriage returns and blank padding are skipped.
  std::vector<double> energies;
  std::vector<std::vector<double>> orbitals(7);
  for (int m = 0; m < 7; ++m) {
    energies.push_back(-10.0 + 1.75 * m);  // values that D15.8 holds exactly
    // Multiples of 1/16 below 3 in size, so they also print without rounding. The sign alternates
    // with m, which makes a swap of rows and columns show up: m = 1, a = 0 gives -0.5625, but m =
    // 0, a = 1 gives 0.125.
    for (int a = 0; a < 7; ++a) orbitals[m].push_back(0.0625 * (a + 1) * (m % 2 ? -1 : 1) - 0.5 * m);
  }
  std::string text = punch(energies, orbitals, 5, "\r\n");
  text += "\r\n   \r\n";
  text.insert(text.find("\r\n") + 2, "\r\n");  // a lone carriage return after the format line
  tavro_test::TempDir tmp;
  write_file(tmp.file("crlf.pun"), text);
  std::string unended = punch(energies, orbitals, 5);
  // Removes the whole line end, since the default one is a single character.
  unended.pop_back();
  write_file(tmp.file("nofinal.pun"), unended);
  for (const char* name : {"crlf.pun", "nofinal.pun"}) {
    qm::Gaussian g;
    ASSERT_TRUE(parse(g, tmp.file(name)).ok) << name;
    EXPECT_EQ(g._number_of_levels, 7u);
    expect_matrices(g, energies, orbitals);
  }
}

TEST(GaussianPunch, HeaderCountsAccumulate) {
  tavro_test::TempDir tmp;
  // Orbital 2 appears twice; its second header carries no coefficients.
  write_file(tmp.file("dup.pun"), "(5D15.8)\n" + header(1, -3.0) + "\n" + d_field(0.5) +
                                      d_field(0.25) + "\n" + header(2, -2.0) + "\n" +
                                      d_field(-0.25) + d_field(0.5) + "\n" + header(2, -7.5) +
                                      "\n");
  qm::Gaussian g;
  ASSERT_TRUE(parse(g, tmp.file("dup.pun")).ok);
  EXPECT_EQ(g._number_of_levels, 3u);  // both headers of orbital 2 count
  // Three headers give three energy columns but only a 2 x 2 coefficient matrix. The later header
  // replaces the energy of orbital 2, -2.0 by -7.5, and column 3 stays zero because no orbital 3
  // is named.
  expect_matrices(g, {-3.0, -7.5, 0.0}, {{0.5, 0.25}, {-0.25, 0.5}});

  write_file(tmp.file("three.pun"), punch(kEnergies3, kOrbitals3, 3));
  ASSERT_TRUE(parse(g, tmp.file("three.pun")).ok);
  // The same reader holds 3 headers from the first file and adds 3 more. The new energies still go
  // to columns 1 to 3 by orbital number, so the widened matrix ends in a zero.
  EXPECT_EQ(g._number_of_levels, 6u);  // not reset by a second call
  EXPECT_EQ(g._mo_energies.get_cols(), 6);
  EXPECT_DOUBLE_EQ(g._mo_energies.get_elem(1, 3), 0.375);
  EXPECT_DOUBLE_EQ(g._mo_energies.get_elem(1, 6), 0.0);
}

TEST(GaussianPunch, VerboseProgressLines) {
  tavro_test::TempDir tmp;
  const std::string file = tmp.file("orb.pun");
  write_file(file, punch(kEnergies3, kOrbitals3, 2));
  qm::Gaussian g(true);
  const Result r = parse(g, file);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.out, "Reading MOs from orbital file " + file +
                       "...\n  Energy levels: 3\n  Basis set size: 3\nReading MOs OK\n\n");
}

TEST(GaussianPunch, MissingFileChangesOnlyTheName) {
  qm::Gaussian g;
  // This message goes to standard error, so the test calls the reader directly instead of through
  // parse, which captures standard output.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(g.ParseOrbFile("/nonexistent/orb.pun"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Failed to open file /nonexistent/orb.pun\n");
  EXPECT_EQ(g._orb_file_name, "/nonexistent/orb.pun");
  EXPECT_FALSE(g._has_mo_energies);
  EXPECT_EQ(g._number_of_levels, 0u);
}

TEST(GaussianPunch, MalformedFilesFailInOrder) {
  const std::string f1 = d_field(0.5), f2 = d_field(0.25);
  struct Case {
    const char* what;
    std::string body;     // after the format line
    std::string message;  // expected on standard output of a quiet reader
  } cases[] = {
      {"differing sizes", header(1, -1) + "\n" + f1 + f2 + "\n" + header(2, -0.5) + "\n" + f1 + "\n",
       ""},
      {"too few orbitals", header(1, -1) + "\n" + f1 + f2 + "\n",
       "ERROR: @: orbital 2 has no coefficients, but 2 orbitals are needed\n"},
      {"no coefficients", header(1, -1) + "\n", "ERROR: @: no orbital coefficients\n"},
      {"bad orbital number", "  one Alpha MO OE=-0.5D+00\n" + f1 + "\n",
       "ERROR: @, line 2: orbital number expected, found \"one\"\n"},
      {"bad energy", "    1 Alpha MO OE=-0.5Q+00\n" + f1 + "\n",
       "ERROR: @, line 2: orbital energy expected, found \"-0.5Q+00\"\n"},
      {"bad coefficient", header(1, -1) + "\n" + f1 + "   0.1x5000D+00\n",
       "ERROR: @, line 3: coefficient expected in columns 16-30, found \"0.1x5000D+00\"\n"},
      {"blank field between values", header(1, -1) + "\n" + f1 + std::string(15, ' ') + f2 + "\n",
       "ERROR: @, line 3: coefficient expected in columns 16-30, found \"\"\n"},
  };
  tavro_test::TempDir tmp;
  for (const Case& c : cases) {
    const std::string file = tmp.file("bad.pun");
    write_file(file, "(5D15.8)\n" + c.body);
    // A new reader for each case keeps state from an earlier failure out of the checks below,
    // while the file itself is overwritten.
    qm::Gaussian g;
    const Result r = parse(g, file);
    EXPECT_FALSE(r.ok) << c.what;
    std::string expected = c.message;
    const std::size_t at = expected.find('@');
    // Only the first '@' is replaced, and the empty message has none.
    if (at != std::string::npos) expected.replace(at, 1, file);
    EXPECT_EQ(r.out, expected) << c.what;
    EXPECT_FALSE(g._has_mo_coefficients) << c.what;
    EXPECT_EQ(g._mo_coefficients.get_rows(), 1) << c.what;  // left as it was
  }
}

TEST(GaussianPunch, DifferingSizesAreExplainedWhenVerbose) {
  tavro_test::TempDir tmp;
  const std::string file = tmp.file("sizes.pun");
  write_file(file, "(5D15.8)\n" + header(1, -1) + "\n" + d_field(1) + d_field(2) + "\n" +
                       header(2, -0.5) + "\n" + d_field(1) + "\n");
  qm::Gaussian g(true);
  const Result r = parse(g, file);
  EXPECT_FALSE(r.ok);
  // Searches for the message instead of comparing the whole output, since a verbose reader prints
  // progress lines too. Here orbital 1 has two coefficients and orbital 2 has one; a quiet reader
  // fails on such a file without printing anything.
  EXPECT_NE(r.out.find("ERROR: reading file " + file +
                       "\n       Basis set size change from level to level.\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
