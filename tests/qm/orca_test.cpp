// The ORCA reader on outputs written in the layout of ORCA 4 (which states
// "# of contracted basis functions"), on the real ORCA 5 and 6 outputs it
// must refuse, and on Molekel files.
#include "qm/qm_orca.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "captured_output.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::capture;
using tavro_test::Captured;
using tavro_test::TempDir;
using tavro_test::write_file;

// The format must hold exactly one floating-point conversion. Integers go through it too,
// converted to double and printed with no decimals. A result longer than 63 characters would be
// cut off, which the widths used below never reach.
std::string format(const char* fmt, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, fmt, v);
  return buffer;
}

// ---- the ORCA 4 output layout --------------------------------------------

const char* const kBanner =
    "\n                                 *****************\n"
    "                                 * O   R   C   A *\n"
    "                                 *****************\n\n";
// The leading newline makes this two lines, an empty one and the marker. Tests that put it first
// and then name a line number count on that.
const char* const kTerminated = "\n                             ****ORCA TERMINATED NORMALLY****\n";

// The count is the last word of the line, after the dots. One test below puts a word there to
// provoke the integer message.
std::string electron_line(int n) {
  return " Number of Electrons    NEL             ....   " + std::to_string(n) + "\n";
}
// The reader refuses an output without this line, so each test that expects success writes it. Its
// number is the n of the overlap matrix, while the number of levels in the energy table may differ
// from it.
std::string basis_line(int n) {
  return " # of contracted basis functions         ...   " + std::to_string(n) + "\n";
}

// One row of the energy table. Its index is not stored, because energy_table numbers the rows by
// their position, from 0.
struct Level {
  // Electrons in the level. A fraction such as 0.5 is allowed and still makes the level occupied.
  double occupation;
  double energy;  // hartree
};

// The table as ORCA 4 prints it; `after` is what follows the last row.
std::string energy_table(const std::vector<Level>& levels, const std::string& after) {
  std::string t = "----------------\nORBITAL ENERGIES\n----------------\n\n"
                  "  NO   OCC          E(Eh)            E(eV) \n";
  for (std::size_t i = 0; i < levels.size(); ++i) {
    char row[128];
    // The eV column is deliberately not 27.2 x the hartree column: it must be ignored.
    std::snprintf(row, sizeof row, "%4zu   %6.4f   %12.6f   %12.4f\n", i, levels[i].occupation,
                  levels[i].energy, -1000.0 - static_cast<double>(i));
    t += row;
  }
  // With an empty `after` the last row also ends the text, which lets a test finish the file
  // inside the table.
  return t + after;
}

const char* const kOrca4TableEnd =
    "\n                    ********************************\n"
    "                    * MULLIKEN POPULATION ANALYSIS *\n"
    "                    ********************************\n";

// An n x n matrix printed in blocks of `columns` with indices from 0;
// `exponent_letter` 0 prints fixed decimals, 'D' or 'E' exponent forms.
using Values = std::vector<std::vector<double>>;
std::string overlap_block(const Values& s, int columns, char exponent_letter,
                          const std::string& after) {
  const int n = static_cast<int>(s.size());
  std::string t = "--------------\nOVERLAP MATRIX\n--------------\n";
  // The last block is narrower when n is not a multiple of `columns`: 7 functions in blocks of
  // five give columns 0-4 and then 5-6. Each block repeats all n rows.
  for (int first = 0; first < n; first += columns) {
    const int last = std::min(n, first + columns);
    t += "              ";
    for (int c = first; c < last; ++c) t += format("%11.0f", c);
    t += "\n";
    for (int r = 0; r < n; ++r) {
      // The index takes seven places and four spaces follow, so row 2 starts with "      2    ".
      // The malformed cases search for exactly this text, so changing the width here breaks them.
      t += format("%7.0f    ", r);
      for (int c = first; c < last; ++c) {
        std::string v = exponent_letter ? format("%15.6E", s[r][c]) : format("%11.6f", s[r][c]);
        // %E writes a capital E for every finite value, so the search succeeds. Only the letter
        // changes and the digits stay the same.
        if (exponent_letter == 'D') v[v.find('E')] = 'D';
        t += v;
      }
      t += "\n";
    }
  }
  return t + after;
}

// Distinct and not symmetric, so that a swapped index shows.
Values test_matrix(int n) {
  Values s(n, std::vector<double>(n));
  // Off the diagonal the values are multiples of 1/16, for example 0.1875 at row 1, column 0, and
  // 0 at row 0, column 1. They need at most four decimals, so the six printed ones lose nothing
  // and the tests can compare without a tolerance.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) s[r][c] = (r == c) ? 1.0 : 0.125 * (r + 1) - 0.0625 * (c + 1);
  return s;
}

// The matrix counts rows and columns from 1, the expected values from 0. A failed size check
// returns only from this helper and spares the loop from indexing outside the matrix; the calling
// test goes on.
void expect_overlap(qm::Orca& orca, const Values& s) {
  const int n = static_cast<int>(s.size());
  ASSERT_EQ(orca.getAOOverlap().get_rows(), n);
  ASSERT_EQ(orca.getAOOverlap().get_cols(), n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      EXPECT_DOUBLE_EQ(orca.getAOOverlap().get_elem(r + 1, c + 1), s[r][c]) << r << "," << c;
}

// Two occupied and two empty levels, so the HOMO is level 2 counted from 1. The energies are
// binary fractions that six decimals print exactly.
const std::vector<Level> kFourLevels = {{2.0, -0.5}, {2.0, -0.25}, {0.0, 0.125}, {0.0, 0.375}};

// A complete output in ORCA 4 order, checked for the stored values and for the exact text on both
// streams. The expected text also fixes the order of the steps: counts, overlap, energies.
TEST(OrcaOutput, ReadsCountsTableAndOverlapWithTheirMessages) {
  TempDir dir;
  const std::string path = dir.file("run.out");
  const Values s = test_matrix(4);
  // 130 electrons do not fit four levels on purpose: the electron count must come from its own
  // line and the HOMO from the occupations in the table. The rule that closes the overlap is
  // indented here, unlike in most other tests.
  write_file(path, std::string(kBanner) + electron_line(130) + basis_line(4) +
                       overlap_block(s, 6, 0, "                   ----------------------\n") +
                       energy_table(kFourLevels, kOrca4TableEnd) + kTerminated);

  qm::Orca orca(false);
  const Captured c = capture([&] { return orca.ParseLogFile(path); });

  EXPECT_TRUE(c.result);
  // The count is the line's electron count, not halved.
  EXPECT_EQ(orca._alpha_electrons, 130);
  EXPECT_EQ(orca._basis_set_size, 4);
  EXPECT_EQ(orca._number_of_levels, 4u);
  EXPECT_EQ(orca._occupied_levels, 2);
  EXPECT_EQ(orca._unoccupied_levels, 2);
  EXPECT_EQ(orca.getHOMO(), 2);
  // A wrong size stops the test here, before the loop asks for levels that are not there.
  ASSERT_EQ(orca.getMOEnergies().get_cols(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_DOUBLE_EQ(orca.getMOEnergies().get_elem(1, i + 1), kFourLevels[i].energy);
  // An output fills the energies but leaves this flag unset, while a Molekel file sets it. Code
  // that tests the flag therefore sees no energies after reading an output alone.
  EXPECT_FALSE(orca._has_mo_energies);
  expect_overlap(orca, s);
  EXPECT_TRUE(orca._has_ao_overlap);
  EXPECT_EQ(orca._log_file_name, path);
  // Printed although the reader is not verbose.
  EXPECT_EQ(c.out, "Parsing ORCA log file " + path +
                       "...\n"
                       "  Alpha electrons: 130\n"
                       "  Basis functions: 4\n"
                       "Reading the overlap matrix...\n"
                       "  nrows = 4\n"
                       "  ncols = 4\n"
                       "Read the overlap matrix OK\n"
                       "Reading Orbital Energies...\n"
                       "  Occupied levels: 2\n"
                       "  Unoccupied levels: 2\n"
                       "Reading Orbital Energies OK\n");
  EXPECT_EQ(c.err, "");
}

// The block width is not stated in the file, so the reader has to cope with five or six columns, a
// narrower last block and three number forms. The matrix has to come out the same in each case.
TEST(OrcaOutput, ReadsOverlapBlocksOfEveryLayout) {
  struct Case {
    const char* name;
    int n;
    int columns;
    char exponent;
    const char* after;
  };
  // In the text case nothing but the completed last block marks the end of the matrix. The single
  // function gives one block with one column, although six would fit.
  const Case cases[] = {
      {"12 in two blocks of six", 12, 6, 0, "---------------------\n"},
      {"7 in blocks of five (0-4, 5-6)", 7, 5, 0, "---------------------\n"},
      {"D exponents", 7, 5, 'D', "---------------------\n"},
      {"E exponents", 5, 6, 'E', "---------------------\n"},
      {"followed by text, not a rule", 12, 6, 0, "Time for model grid setup =    0.098 sec\n\n"},
      {"a single function", 1, 6, 0, "---------------------\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string path = dir.file("run.out");
    const Values s = test_matrix(k.n);
    // The table holds one level whatever the basis size is, so this also shows that fewer levels
    // than functions are accepted.
    write_file(path, electron_line(2) + basis_line(k.n) +
                         overlap_block(s, k.columns, k.exponent, k.after) +
                         energy_table({{2.0, -0.5}}, "\n") + kTerminated);
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseLogFile(path); });
    EXPECT_TRUE(c.result) << c.out;
    expect_overlap(orca, s);
  }
}

// The table states no row count, so its end must be recognised from the line that follows. Each
// ending has to leave exactly the four rows above it.
TEST(OrcaOutput, EnergyTableEndsAtARuleOrTheFirstLineThatIsNoRow) {
  const std::vector<Level> levels = {{2.0, -0.5}, {1.0, -0.25}, {0.5, -0.125}, {0.0, 0.25}};
  struct Case {
    const char* name;
    std::string after;
  };
  // The row-like text starts with an integer as a real row does, but words stand where the
  // occupation and energy belong. A reader that looked only at the first field would take it for a
  // fifth level.
  const Case cases[] = {
      {"rule", "------------------\nMOLECULAR ORBITALS\n------------------\n"},
      {"blank line and banner (ORCA 4)", kOrca4TableEnd},
      {"note of a shortened table", "*Only the first 10 virtual orbitals were printed.\n----\n"},
      {"row-like text", "   5   TOTAL   ENERGY\n"},
      {"end of the file", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string path = dir.file("run.out");
    // The termination line stands before the table so that the table can end the file.
    write_file(path, std::string(kTerminated) + electron_line(3) + basis_line(4) +
                         energy_table(levels, k.after));
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseLogFile(path); });
    EXPECT_TRUE(c.result) << c.out;
    EXPECT_EQ(orca._number_of_levels, 4u);
    EXPECT_EQ(orca.getMOEnergies().get_cols(), 4);
    // One occupation is kept per row, so a line wrongly taken for a row would show here as well as
    // in the level count.
    EXPECT_EQ(orca._mo_occupations.size(), 4u);
    // Any positive occupation counts as occupied.
    EXPECT_EQ(orca.getHOMO(), 3);
    EXPECT_EQ(orca._unoccupied_levels, 1);
  }
}

// An output with several geometry steps prints several tables. Energies and level count are
// replaced by each table, whereas the HOMO and the occupied count stay with the first.
TEST(OrcaOutput, LaterTableGivesEnergiesWhileTheFirstGivesTheHomo) {
  TempDir dir;
  const std::string path = dir.file("opt.out");
  // Three levels with one occupied, against four with two occupied in the first table. The
  // expected HOMO of 2 can therefore only come from the first table, since this one would give 1.
  const std::vector<Level> second = {{2.0, -0.6}, {0.0, -0.3}, {0.0, 0.1}};
  write_file(path, electron_line(2) + basis_line(3) + energy_table(kFourLevels, "\n") +
                       "GEOMETRY STEP\n" + energy_table(second, "----\n") + kTerminated);
  qm::Orca orca(false);
  const Captured c = capture([&] { return orca.ParseLogFile(path); });
  ASSERT_TRUE(c.result);
  EXPECT_EQ(orca._number_of_levels, 3u);
  ASSERT_EQ(orca.getMOEnergies().get_cols(), 3);
  EXPECT_DOUBLE_EQ(orca.getMOEnergies().get_elem(1, 2), -0.3);
  EXPECT_EQ(orca.getHOMO(), 2);
  // Occupations are appended table by table: four from the first, then three from the second. The
  // list is thus longer than the level count of 3 and must not be indexed as if it belonged to the
  // last table alone.
  EXPECT_EQ(orca._mo_occupations,
            (std::vector<double>{2.0, 2.0, 0.0, 0.0, 2.0, 0.0, 0.0}));
  // The first and the last occurrence are at the same place, so the second table does not print
  // the counts again.
  EXPECT_EQ(c.out.find("  Occupied levels:"), c.out.rfind("  Occupied levels:"));
}

TEST(OrcaOutput, RealOrca5And6OutputsAreRefusedNamingTheMissingLine) {
  // TAVRO_TEST_DATA_DIR has to be a string literal set by the build, because it is joined to the
  // rest of the path at compile time.
  const std::string files[] = {TAVRO_TEST_DATA_DIR "/qm/orca5/dvb_sp.out",
                               TAVRO_TEST_DATA_DIR "/qm/orca6/dvb_sp_hf.out"};
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_NE(c.out.find("ERROR: " + path +
                         ": no \"# of contracted basis functions\" line (ORCA 5 and later print "
                         "the basis size differently; their outputs are not read)\n"),
              std::string::npos)
        << c.out;
    // No result to mistake for one: no levels, no overlap.
    EXPECT_EQ(orca._number_of_levels, 0u);
    EXPECT_FALSE(orca._has_ao_overlap);
    EXPECT_EQ(orca.getAOOverlap().get_rows(), 1);
    // The electron line is read before the refusal and its count stays in the object. After a
    // false result a filled count does not mean that the output was accepted.
    EXPECT_EQ(orca._alpha_electrons, 70);
  }
}

// Three states of a file: absent, without its termination marker, and complete with the marker in
// the middle. Only the last gives a result.
TEST(OrcaOutput, MissingOrIncompleteOutputsReturnFalse) {
  TempDir dir;
  {
    const std::string path = dir.file("absent.out");
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.out, "Parsing ORCA log file " + path + "...\nFailed to open ORCA log file: " +
                         path + "\n");
    // The name is stored even when the file cannot be opened.
    EXPECT_EQ(orca._log_file_name, path);
  }
  {
    const std::string path = dir.file("cut.out");
    write_file(path, electron_line(2) + basis_line(1) + energy_table({{2.0, -0.5}}, "\n"));
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.out, "Parsing ORCA log file " + path + "...\nORCA: " + path +
                         " is incomplete (no \"ORCA TERMINATED NORMALLY\" line)\n");
    EXPECT_EQ(orca._number_of_levels, 0u);
    // Unlike the refusal for a missing basis line, an incomplete output stores nothing, not even
    // the electron count that stands on its first line.
    EXPECT_FALSE(orca._has_alpha_electrons);
  }
  {
    // The marker may stand anywhere, not only on the last line.
    const std::string path = dir.file("middle.out");
    // The marker stands between the two counts, so the basis line and the table after it must
    // still be read.
    write_file(path, electron_line(2) + kTerminated + basis_line(1) +
                         energy_table({{2.0, -0.5}}, "\n") + "more text\n");
    qm::Orca orca(false);
    EXPECT_TRUE(capture([&] { return orca.ParseLogFile(path); }).result);
    EXPECT_EQ(orca._number_of_levels, 1u);
  }
}

// A pipe without a writer would block the reader for ever, /dev/zero feed it
// without end: both are refused by name.
TEST(OrcaOutput, OnlyRegularFilesAreRead) {
  TempDir dir;
  const std::string pipe = dir.file("pipe.out");
  // mkfifo returns 0 on success. Without this check a pipe that was never made would fail later
  // with a misleading message about an absent file.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero")}) {
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.out, "Parsing ORCA log file " + path + "...\nFailed to open ORCA log file: " + path +
                         " (not a regular file)\n");
    // The Molekel reader applies the same rule but reports on standard error, whereas the output
    // reader reports on standard output.
    qm::Orca mkl(false);
    const Captured m = capture([&] { return mkl.ParseChkFile(path); });
    EXPECT_FALSE(m.result);
    EXPECT_EQ(m.err, "ERROR: Failed to open file " + path + " (not a regular file)\n");
  }
}

// Each body holds one fault, and the message must name the line where it shows. Where a block is
// cut short by a rule, that is the rule's line; where the file ends, it is the last line present.
TEST(OrcaOutput, MalformedBlocksAreReportedWithFileAndLine) {
  const Values s = test_matrix(3);
  const std::string good = overlap_block(s, 6, 0, "----\n");
  // Changes the first occurrence only. The searched text must be present, since replace throws
  // std::out_of_range for the position find returns when it finds nothing.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Blocks of two columns split the matrix into columns 0-1 and column 2. Cutting after row 2 of
  // the first block and adding a rule leaves a well-formed block but a matrix with 2 of its 3
  // columns.
  const std::string two_columns = overlap_block(s, 2, 0, "");
  const std::size_t last_row = two_columns.find("      2    ");
  const std::string first_block_only = two_columns.substr(0, two_columns.find('\n', last_row) + 1) + "----\n";
  struct Case {
    const char* name;
    std::string body;
    std::string message;
  };
  const Case cases[] = {
      {"row index beyond the matrix", replace(good, "      2    ", "      3    "),
       ", line 10: row index 3 where row 2 belongs"},
      {"row left out", replace(good, "\n      1    ", "\n      2    "), ", line 9: row index 2 where row 1 belongs"},
      {"rule after the first column block", first_block_only, ", line 11: the overlap matrix holds 2 of its 3 columns"},
      {"rule inside a block", good.substr(0, good.find("      2    ")) + "----\n",
       ", line 10: the overlap matrix ends after 2 of the 3 rows of a block"},
      {"value left out", replace(good, "   1.000000\n", "\n"), ", line 10: 2 values in a block of 3 columns"},
      {"value that is no number", replace(good, "   1.000000", "      x.000"),
       ", line 8: expected a number, found \"x.000\""},
      {"more values than columns", replace(good, "   1.000000\n", "   1.000000   0.5\n"),
       ", line 10: 4 values in a block of 3 columns"},
      {"file ending inside the matrix", good.substr(0, good.find("      2    ")),
       ", line 9: the overlap matrix ends early"},
      {"electron count that is no number", " Number of Electrons    NEL  ....  many\n",
       ", line 4: expected an integer, found \"many\""},
      {"table without rows", energy_table({}, "\n"), ", line 9: the orbital-energy table has no rows"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string path = dir.file("bad.out");
    write_file(path, std::string(kTerminated) + basis_line(3) + k.body);
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_NE(c.out.find("ERROR: " + path + k.message + "\n"), std::string::npos) << c.out;
    // A partial overlap is not left behind as if it were whole.
    EXPECT_EQ(orca.getAOOverlap().get_rows(), 1);
  }
}

// Everything but the basis line is in place, including a whole overlap block, so the refusal
// depends on that line and not on the ORCA version. The overlap in the file must not reach the
// matrix.
TEST(OrcaOutput, Orca4LayoutWithoutTheBasisLineIsRefusedToo) {
  TempDir dir;
  const std::string path = dir.file("nobasis.out");
  write_file(path, electron_line(2) + overlap_block(test_matrix(2), 6, 0, "----\n") +
                       energy_table(kFourLevels, "\n") + kTerminated);
  qm::Orca orca(false);
  const Captured c = capture([&] { return orca.ParseLogFile(path); });
  EXPECT_FALSE(c.result);
  EXPECT_NE(c.out.find("ERROR: " + path + ": no \"# of contracted basis functions\" line"),
            std::string::npos);
  EXPECT_EQ(orca.getAOOverlap().get_rows(), 1);
}

// ---- the Molekel file ---------------------------------------------------

double coefficient(int ao, int mo) { return 0.01 * ao - 0.5 * mo; }

// A value with a Fortran D exponent, e.g. -2.500000D-01.
std::string fortran(double v) {
  // The leading space keeps neighbouring values apart when they are written one after another,
  // also where a minus sign follows.
  std::string t = format(" %.6E", v);
  t[t.find('E')] = 'D';
  return t;
}

// n functions; the coefficient section stands before the occupations, as
// in the files the conversion tool writes.
std::string molekel(int n, const std::vector<double>& occupations) {
  // No section states the number of functions; the reader takes it from the number of occupations.
  // As those come last here, it cannot size the coefficients on a first pass from top to bottom.
  std::string t = "$MKL\n#\n# MKL format file\n#\n$CHAR_MULT\n  0 1\n$END\n\n$COEFF_ALPHA\n";
  // Five MOs to a block: n = 11 gives 1-5, 6-10 and 11 alone. Each block has a line of labels, a
  // line of energies and then n coefficient lines.
  for (int first = 1; first <= n; first += 5) {
    const int last = std::min(n, first + 4);
    for (int mo = first; mo <= last; ++mo) t += "  a1g";
    t += "\n";
    for (int mo = first; mo <= last; ++mo) t += fortran(-1.0 + 0.25 * mo);
    t += "\n";
    for (int ao = 1; ao <= n; ++ao) {
      for (int mo = first; mo <= last; ++mo) t += fortran(coefficient(ao, mo));
      t += "\n";
    }
  }
  t += " $END\n\n$OCC_ALPHA\n";
  // Four occupations to a line, so eleven values take lines of 4, 4 and 3. The reader has to count
  // across lines.
  for (std::size_t i = 0; i < occupations.size(); ++i)
    t += format(" %.4f", occupations[i]) + ((i % 4 == 3) ? "\n" : "");
  return t + "\n $END\n";
}

// Eleven functions give two full blocks and one with a single column, so a block placed at the
// wrong column offset would show in the coefficients.
TEST(OrcaMolekel, ReadsElevenFunctionsInThreeBlocksWithOccupationsLast) {
  TempDir dir;
  const std::string path = dir.file("run.mkl");
  std::vector<double> occupations(11, 0.0);
  for (int i = 0; i < 4; ++i) occupations[i] = 2.0;
  write_file(path, molekel(11, occupations));

  qm::Orca orca(false);
  const Captured c = capture([&] { return orca.ParseChkFile(path); });
  ASSERT_TRUE(c.result) << c.out;
  EXPECT_EQ(orca._basis_set_size, 11);
  EXPECT_EQ(orca._occupied_levels, 4);
  EXPECT_EQ(orca._unoccupied_levels, 7);
  EXPECT_EQ(orca._number_of_levels, 11u);
  ASSERT_EQ(orca.getMOEnergies().get_cols(), 11);
  ASSERT_EQ(orca.getMOCoefficients().get_rows(), 11);
  ASSERT_EQ(orca.getMOCoefficients().get_cols(), 11);
  for (int mo = 1; mo <= 11; ++mo) {
    // The energies are printed exactly, and the coefficients have few enough decimals to be
    // printed in full. The tolerance only covers the rounding of the products in coefficient().
    EXPECT_NEAR(orca.getMOEnergies().get_elem(1, mo), -1.0 + 0.25 * mo, 1e-12);
    for (int ao = 1; ao <= 11; ++ao)
      EXPECT_NEAR(orca.getMOCoefficients().get_elem(ao, mo), coefficient(ao, mo), 1e-12);
  }
  EXPECT_TRUE(orca._has_mo_coefficients);
  EXPECT_TRUE(orca._has_mo_energies);
  EXPECT_EQ(c.out, "Parsing ORCA mkl file " + path +
                       "...\n"
                       "  Occupied levels: 4\n"
                       "  Unoccupied levels: 7\n"
                       "  Basis functions: 11\n"
                       "Reading Alpha MO energies & coefficients...\n"
                       "Read Alpha MO coefficients OK\n"
                       "Done Parsing ORCA mkl file OK\n");

  // The Molekel file tells no HOMO: only the output does.
  testing::internal::CaptureStdout();
  // A missing HOMO is reported as 0, which no real level has because levels count from 1. The
  // warning goes to standard output even though the reader is not verbose.
  EXPECT_EQ(orca.getHOMO(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: HOMO index is not available\n");
}

// A file with coefficients but no occupation section is accepted, yet gives no data. A true result
// alone therefore does not promise coefficients; their flag has to be checked.
TEST(OrcaMolekel, WithoutOccupationsNothingIsRead) {
  TempDir dir;
  const std::string path = dir.file("noocc.mkl");
  std::string text = molekel(3, {2.0, 0.0, 0.0});
  // Cuts the text just before the occupations. The coefficient section stays whole, so its absence
  // cannot be the reason why nothing is read.
  text = text.substr(0, text.find("$OCC_ALPHA"));
  write_file(path, text);
  qm::Orca orca(false);
  EXPECT_TRUE(capture([&] { return orca.ParseChkFile(path); }).result);
  EXPECT_EQ(orca._basis_set_size, 0);
  // The flag is set although the size is 0, so it does not show that there are any functions.
  EXPECT_TRUE(orca._has_basis_set_size);
  EXPECT_EQ(orca._occupied_levels + orca._unoccupied_levels, 0);
  EXPECT_EQ(orca.getMOCoefficients().get_rows(), 1);
  EXPECT_FALSE(orca._has_mo_coefficients);
}

TEST(OrcaMolekel, FailuresReturnFalseWithTheirMessages) {
  TempDir dir;
  {
    const std::string path = dir.file("absent.mkl");
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseChkFile(path); });
    EXPECT_FALSE(c.result);
    // An absent file is reported on standard error, and the parsing line is not printed at all.
    // Faults inside a file go to standard output instead.
    EXPECT_EQ(c.err, "ERROR: Failed to open file " + path + "\n");
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(orca._chk_file_name, path);
  }
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"more coefficients than functions",
       "$OCC_ALPHA\n 2 0\n$END\n$COEFF_ALPHA\n a a\n -1 1\n 0.1 0.2 0.3\n 0.4 0.5\n",
       ", line 7: 3 coefficients in a block of 2 MOs"},
      {"coefficient left out", "$OCC_ALPHA\n 2 0\n$END\n$COEFF_ALPHA\n a a\n -1 1\n 0.1 0.2\n 0.4\n",
       ", line 8: 1 coefficients in a block of 2 MOs"},
      {"energy left out", "$OCC_ALPHA\n 2 0\n$END\n$COEFF_ALPHA\n a a\n -1\n 0.1 0.2\n 0.4 0.5\n",
       ", line 6: 1 MO energies in a block of 2 MOs"},
      {"sixth value, which would overwrite the next block's column",
       std::string("$OCC_ALPHA\n 2 2 2 0 0 0\n$END\n$COEFF_ALPHA\n a a a a a\n -3 -2 -1 1 2\n") +
           " 0.1 0.2 0.3 0.4 0.5 0.6\n" + std::string(5 * 21, ' ') + "\n",
       ", line 7: 6 coefficients in a block of 5 MOs"},
      {"coefficient that is no number",
       "$OCC_ALPHA\n 2 0\n$END\n$COEFF_ALPHA\n a a\n -1 1\n 0.1 zz\n 0.4 0.5\n",
       ", line 7: expected a number, found \"zz\""},
      {"file ending inside the coefficients",
       "$OCC_ALPHA\n 2 0 0\n$END\n$COEFF_ALPHA\n a\n 1 2 3\n 1 2 3\n 1 2 3\n",
       ", line 8: the coefficient section ends early"},
      {"file too short for its coefficients", "$OCC_ALPHA\n 2 0 0\n$END\n$COEFF_ALPHA\n a\n 1 2 3\n",
       ", line 4: the coefficient section of 3 basis functions is longer than the rest of the file"},
      {"occupations without their end", "$OCC_ALPHA\n 2 0 0\n", ": no \"$END\" after \"$OCC_ALPHA\""},
      {"empty occupations", "$OCC_ALPHA\n$END\n$COEFF_ALPHA\n",
       ", line 3: coefficients without occupations (\"$OCC_ALPHA\" holds no value)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = dir.file("bad.mkl");
    write_file(path, k.text);
    qm::Orca orca(false);
    const Captured c = capture([&] { return orca.ParseChkFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_NE(c.out.find("ERROR: " + path + k.message + "\n"), std::string::npos) << c.out;
    // One row is the size of a matrix that was never filled, so rows read before the fault must
    // not remain visible.
    EXPECT_EQ(orca.getMOCoefficients().get_rows(), 1);
  }
}

// ORCA has no separate orbital file here. The call fails whatever the name is, without looking for
// the file.
TEST(OrcaReader, OrbitalFileIsNotAvailable) {
  qm::Orca orca;
  EXPECT_EQ(orca.getPackageName(), "orca");
  EXPECT_FALSE(orca._verbose);
  const Captured c = capture([&] { return orca.ParseOrbFile("any.pun"); });
  EXPECT_FALSE(c.result);
  EXPECT_EQ(c.out, "ERROR: Not implemented!\n");
  // The name is not stored, unlike in the other two readers, which keep it even when opening
  // fails.
  EXPECT_EQ(orca._orb_file_name, "");
}

}  // namespace
