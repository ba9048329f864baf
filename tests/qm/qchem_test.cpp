// The Q-Chem reader on real Q-Chem 5.4 and 6.0 checkpoints and outputs, and
// on small checkpoints that isolate the HOMO rule, the packed overlap and
// the failures.
#include "qm/qm_qchem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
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

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A std::string rather than the bare macro, so that kData + "/qm/..." joins two strings. The paths
// below supply the leading slash themselves.
const std::string kData = TAVRO_TEST_DATA_DIR;

// Each checkpoint gets a fresh reader, so no count, flag or matrix of one case can satisfy the
// checks of the next.
TEST(QChemCheckpoint, RealFilesGiveOrthonormalOrbitalsAndTheHomo) {
  struct Case {
    std::string file;
    int basis;
    int alpha;
    // The 1-based level after which the energies first change sign. It is compared with alpha
    // only, to decide whether a warning is due: 39 against 35 for the cation, equal in the other
    // rows.
    int first_sign_change;
  };
  const Case cases[] = {
      {kData + "/qm/qchem54/dvb_sp.fchk", 60, 35, 35},
      // A cation: its four lowest virtual orbitals lie below zero.
      {kData + "/qm/qchem54/dvb_sp_un.fchk", 60, 35, 39},
      {kData + "/qm/qchem54/water_mp2.fchk", 7, 5, 5},
      {kData + "/qm/qchem60/water_hf_solvent_pcm_iefpcm.fchk", 7, 5, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    qm::QChem reader(false);
    const Captured c = capture([&] { return reader.ParseChkFile(k.file); });
    // Stops the test when parsing fails, because the matrices read below would not have the sizes
    // the loops rely on.
    ASSERT_TRUE(c.result) << c.out;
    const int n = k.basis;
    EXPECT_EQ(reader._basis_set_size, n);
    EXPECT_EQ(reader._alpha_electrons, k.alpha);
    EXPECT_EQ(reader._number_of_levels, static_cast<unsigned>(n));
    EXPECT_EQ(reader.getHOMO(), k.alpha);
    EXPECT_EQ(reader._unoccupied_levels, n - k.alpha);
    // The expected warning spells out 35 and 39, so another row whose two numbers differ would
    // need its own text here.
    if (k.first_sign_change == k.alpha)
      EXPECT_FALSE(contains(c.out, "WARNING")) << c.out;
    else
      EXPECT_TRUE(contains(c.out, "WARNING: " + k.file + ": HOMO = 35 from \"Number of alpha "
                                  "electrons\", but the first sign change of the orbital "
                                  "energies gives 39; using 35\n"))
          << c.out;
    // Energies form a one-row matrix with 1-based columns, so the HOMO is column alpha and the
    // LUMO column alpha + 1. Comparing the two instead of testing signs also holds for the cation,
    // where levels 35 and 36 are both negative.
    const clib::Matrix& e = reader.getMOEnergies();
    EXPECT_LT(e.get_elem(1, k.alpha), e.get_elem(1, k.alpha + 1));

    const clib::Matrix& s = reader.getAOOverlap();
    const clib::Matrix& cm = reader.getMOCoefficients();
    // Fatal checks, since the loops below index both matrices up to n.
    ASSERT_EQ(s.get_rows(), n);
    ASSERT_EQ(cm.get_cols(), n);
    // C^T S C = 1: coefficients and overlap, read by different rules, fit.
    double worst = 0.0;
    for (int i = 1; i <= n; ++i) {
      EXPECT_DOUBLE_EQ(s.get_elem(i, i), 1.0);
      for (int j = 1; j <= n; ++j) {
        // Exact equality is right here: the packed triangle holds each off-diagonal element once,
        // so both halves must carry the very same number.
        EXPECT_EQ(s.get_elem(i, j), s.get_elem(j, i));
        double sum = 0.0;
        // Rows of the coefficient matrix are basis functions and columns are orbitals, hence (a,
        // i) and (b, j). The full sum is formed for each pair, about 13 million terms for n = 60.
        for (int a = 1; a <= n; ++a)
          for (int b = 1; b <= n; ++b)
            sum += cm.get_elem(a, i) * s.get_elem(a, b) * cm.get_elem(b, j);
        // Keeps only the largest deviation from the unit matrix, so a failure yields one number
        // instead of up to 3600 messages.
        worst = std::max(worst, std::fabs(sum - (i == j ? 1.0 : 0.0)));
      }
    }
    EXPECT_LT(worst, 2.5e-9);
  }
}

TEST(QChemCheckpoint, PrintsItsProgressWhateverTheVerboseFlag) {
  const std::string path = kData + "/qm/qchem54/water_mp2.fchk";
  qm::QChem reader;
  EXPECT_EQ(reader.getPackageName(), "qchem");
  const Captured c = capture([&] { return reader.ParseChkFile(path); });
  // Compares the whole transcript, so a changed, missing or reordered line fails. The reader was
  // built without a verbose argument and still has to print all of it.
  EXPECT_EQ(c.out, "Parsing Q-Chem Chk File: " + path +
                       "...\n"
                       "  Alpha electrons: 5\n"
                       "  Basis functions: 7\n"
                       "Reading the Overlap Matrix...\n"
                       "Read the overlap matrix OK\n"
                       "Reading Alpha MO coefficients...\n"
                       "Read Alpha MO coefficients OK\n"
                       "Reading Alpha Orbital Energies...\n"
                       "  Energy levels: 7\n"
                       "Read Alpha Orbital Energies OK\n"
                       "Done Parsing Q-Chem Chk File OK\n");
  EXPECT_EQ(c.err, "");
}

// ---- small checkpoints -----------------------------------------------------

std::string key(const std::string& name, const std::string& type, int count) {
  // Array headers have the name padded to 43 columns, the type letter, "N=" and the count
  // right-aligned in 12 columns. key("Overlap Matrix", "R", 3) splits into five words, the count
  // being the fifth. A name longer than 43 characters would be cut by resize.
  std::string padded = name;
  padded.resize(43, ' ');
  // The subtraction is unsigned and would wrap for more than 12 characters, but a 32-bit int needs
  // at most 11, sign included.
  return padded + type + "   N=" + std::string(12 - std::to_string(count).size(), ' ') +
         std::to_string(count) + "\n";
}

std::string count_key(const std::string& name, int count) {
  // Scalar entries have no "N=": the number at the end is the value itself, not the length of a
  // block that follows.
  std::string padded = name;
  padded.resize(43, ' ');
  return padded + "I    " + std::string(12 - std::to_string(count).size(), ' ') +
         std::to_string(count) + "\n";
}

// Takes words instead of doubles so that tests can write "1.5D-01" or "abc" unchanged.
std::string values(const std::vector<std::string>& words) {
  std::string t;
  for (std::size_t i = 0; i < words.size(); ++i) t += "  " + words[i] + ((i % 5 == 4) ? "\n" : "");
  // Closes a partly filled last line. Nine words give a line of five and a line of four; five
  // words already ended with a newline, and an empty list yields no line at all.
  if (words.size() % 5 != 0) t += "\n";
  return t;
}

std::string energies(const std::vector<std::string>& e) {
  // The stated count comes from the list, so this block is always consistent. Tests that need a
  // wrong count call key() directly.
  return key("Alpha Orbital Energies", "R", static_cast<int>(e.size())) + values(e);
}

// Each row writes four energies and, if with_alpha is set, a count of 2. With a count, the HOMO is
// 2 whatever the signs say; the sign change then only decides whether a warning is printed.
TEST(QChemCheckpoint, HomoIsTheAlphaCountAndDisagreementsAreNamed) {
  struct Case {
    const char* name;
    bool with_alpha;
    std::vector<std::string> e;
    int homo;
    // Only a part of the warning, without the file name, because the path is not known until the
    // temporary directory exists.
    const char* warning;  // nullptr: no warning
  };
  // A sign change needs a negative level directly followed by a positive one. For -0.5, -0.2, 0.0,
  // 0.1 no neighbouring pair qualifies, so the result is 0. For -0.5, 0.2, -0.1, 0.3 the first
  // pair already does, which gives 1 although the sign changes again later.
  const Case cases[] = {
      {"sign change agrees", true, {"-0.5", "-0.3", "0.1", "0.2"}, 2, nullptr},
      {"LUMO below zero (acceptor)", true, {"-0.5", "-0.3", "-0.1", "0.2"}, 2,
       "HOMO = 2 from \"Number of alpha electrons\", but the first sign change of the orbital "
       "energies gives 3; using 2"},
      {"all negative (anion)", true, {"-0.5", "-0.3", "-0.1", "-0.05"}, 2,
       "HOMO = 2 from \"Number of alpha electrons\", but the first sign change of the orbital "
       "energies gives 0; using 2"},
      {"HOMO above zero", true, {"-0.5", "0.1", "0.2", "0.3"}, 2,
       "but the first sign change of the orbital energies gives 1; using 2"},
      {"zero energy is no sign", true, {"-0.5", "-0.2", "0.0", "0.1"}, 2,
       "energies gives 0; using 2"},
      {"no count: the first sign change", false, {"-0.5", "0.2", "-0.1", "0.3"}, 1, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string path = dir.file("m.fchk");
    write_file(path, "title\nSP        R   STO-3G\n" +
                         (k.with_alpha ? count_key("Number of alpha electrons", 2) : "") +
                         count_key("Number of basis functions", 4) + energies(k.e));
    qm::QChem reader(false);
    const Captured c = capture([&] { return reader.ParseChkFile(path); });
    ASSERT_TRUE(c.result) << c.out;
    EXPECT_EQ(reader.getHOMO(), k.homo);
    EXPECT_EQ(reader._occupied_levels, k.homo);
    // Both level counts follow from the chosen HOMO, not from the signs: the acceptor row has
    // three negative energies but still 2 occupied and 2 unoccupied levels.
    EXPECT_EQ(reader._unoccupied_levels, 4 - k.homo);
    // The null test has to come first, because contains() takes a std::string and building one
    // from a null pointer is undefined.
    if (k.warning)
      EXPECT_TRUE(contains(c.out, "WARNING: " + path + ": ") && contains(c.out, k.warning))
          << c.out;
    else
      EXPECT_FALSE(contains(c.out, "WARNING")) << c.out;
  }
}

// Missing evidence is no parse error: ParseChkFile still returns true and only getHOMO complains.
// The second body shows that an alpha count alone, without energies, does not set a HOMO.
TEST(QChemCheckpoint, WithoutAnyHomoEvidenceGetHomoWarns) {
  TempDir dir;
  const std::string path = dir.file("m.fchk");
  // No count and no sign change; and a file without energies at all.
  for (const std::string& body :
       {count_key("Number of basis functions", 2) + energies({"-0.5", "-0.1"}),
        count_key("Number of alpha electrons", 1) + count_key("Number of basis functions", 2)}) {
    write_file(path, body);
    qm::QChem reader(false);
    ASSERT_TRUE(capture([&] { return reader.ParseChkFile(path); }).result);
    // Capturing starts after the parse, so the text holds nothing but the warning of getHOMO. The
    // returned 0 cannot be mistaken for a level, since levels count from 1.
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.getHOMO(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: HOMO index is not available\n");
  }
}

TEST(QChemCheckpoint, ReadsThePackedOverlapAndDExponentsOnlyWhereReplaced) {
  TempDir dir;
  const std::string path = dir.file("m.fchk");
  // For two basis functions the packed overlap has 2 * 3 / 2 = 3 values, in the order S(1,1),
  // S(2,1), S(2,2). The coefficients are the full 2 * 2 = 4.
  write_file(path, count_key("Number of alpha electrons", 1) +
                       count_key("Number of basis functions", 2) +
                       energies({"-1.5D-01", "2.5D-01"}) +
                       key("Alpha MO coefficients", "R", 4) + values({"1.0D+00", "0", "0", "1"}) +
                       key("Overlap Matrix", "R", 3) + values({"1.0", "1.5D-01", "1.0"}));
  qm::QChem reader(false);
  ASSERT_TRUE(capture([&] { return reader.ParseChkFile(path); }).result);
  EXPECT_DOUBLE_EQ(reader.getMOEnergies().get_elem(1, 1), -0.15);
  EXPECT_DOUBLE_EQ(reader.getMOEnergies().get_elem(1, 2), 0.25);
  EXPECT_DOUBLE_EQ(reader.getMOCoefficients().get_elem(1, 1), 1.0);
  const clib::Matrix& s = reader.getAOOverlap();
  // No replacement in the overlap: the conversion stops at the D.
  EXPECT_DOUBLE_EQ(s.get_elem(2, 1), 1.5);
  // The packed value is mirrored into the upper half.
  EXPECT_DOUBLE_EQ(s.get_elem(1, 2), 1.5);
  EXPECT_DOUBLE_EQ(s.get_elem(2, 2), 1.0);
  EXPECT_TRUE(reader._has_ao_overlap);
}

// Each coefficient encodes its own place as 10 * ao + mo, so "21" is basis function 2 of orbital 1
// and comes second in the file. A transposed read would put 12 there and fail.
TEST(QChemCheckpoint, CoefficientsListedMoByMo) {
  TempDir dir;
  const std::string path = dir.file("m.fchk");
  // The count of the packed overlap is the fifth word, not the last.
  write_file(path, count_key("Number of alpha electrons", 1) +
                       count_key("Number of basis functions", 3) +
                       key("Alpha MO coefficients", "R", 9) +
                       values({"11", "21", "31", "12", "22", "32", "13", "23", "33"}) +
                       "Overlap Matrix                             R   N=           6   (packed)\n" +
                       values({"1", "0.1", "1", "0.2", "0.3", "1"}));
  qm::QChem reader(false);
  ASSERT_TRUE(capture([&] { return reader.ParseChkFile(path); }).result);
  for (int ao = 1; ao <= 3; ++ao)
    for (int mo = 1; mo <= 3; ++mo)
      EXPECT_EQ(reader.getMOCoefficients().get_elem(ao, mo), 10 * ao + mo);
  // The six packed values fill the rows 1 | 0.1 1 | 0.2 0.3 1. S(3,1) = 0.2 is checked through its
  // mirror (1,3) and S(3,2) = 0.3 directly, so both halves are covered.
  EXPECT_DOUBLE_EQ(reader.getAOOverlap().get_elem(1, 3), 0.2);
  EXPECT_DOUBLE_EQ(reader.getAOOverlap().get_elem(3, 2), 0.3);
}

// Two basis functions need 2 * 2 = 4 coefficients and the header states 3. The valid overlap
// stands behind that block, and its flag must stay unset: blocks are taken in file order and the
// first failure ends the parse.
TEST(QChemCheckpoint, IncompleteCoefficientsStopTheReading) {
  TempDir dir;
  const std::string path = dir.file("m.fchk");
  write_file(path, count_key("Number of alpha electrons", 1) +
                       count_key("Number of basis functions", 2) +
                       key("Alpha MO coefficients", "R", 3) + values({"1", "0", "0"}) +
                       key("Overlap Matrix", "R", 3) + values({"1", "0", "1"}));
  qm::QChem reader(false);
  const Captured c = capture([&] { return reader.ParseChkFile(path); });
  EXPECT_FALSE(c.result);
  EXPECT_EQ(c.out, "Parsing Q-Chem Chk File: " + path +
                       "...\n"
                       "  Alpha electrons: 1\n"
                       "  Basis functions: 2\n"
                       "Reading Alpha MO coefficients...\n"
                       "ERROR: data readin is incomplete\n"
                       "       data N = 3\n"
                       "       while SQR(_basis_set_size) = 4\n");
  EXPECT_FALSE(reader._has_ao_overlap);
  EXPECT_FALSE(reader._has_mo_coefficients);
}

TEST(QChemCheckpoint, BrokenFilesAreReportedWithFileAndLine) {
  struct Case {
    const char* name;
    std::string body;
    // The text right after the path, starting with ", line N" or, where no line is named, with a
    // colon.
    std::string message;
  };
  const std::string counts =
      count_key("Number of alpha electrons", 1) + count_key("Number of basis functions", 2);
  const Case cases[] = {
      {"file too short for its array", counts + key("Overlap Matrix", "R", 3),
       ", line 3: \"Overlap Matrix\" states 3 values, more than the rest of the file can hold"},
      {"file ending inside an array", counts + key("Alpha Orbital Energies", "R", 6) + "-0.5 -0.4 -0.3 0.1 0.2\n",
       ", line 4: the file ends inside \"Alpha Orbital Energies\""},
      {"triangle one short of its values", counts + key("Overlap Matrix", "R", 2) + values({"1", "0", "1"}),
       ", line 4: \"Overlap Matrix\" states 2 values, its lines hold 3"},
      {"negative count", "Number of basis functions                  I     -3\n",
       ", line 1: a count must not be negative, found -3"},
      {"overlap of the wrong size", counts + key("Overlap Matrix", "R", 4) + values({"1", "0", "1", "0"}),
       ": the overlap matrix holds 4 values, expected 3 for 2 basis functions"},
      {"value that is no number", counts + energies({"-0.5", "abc"}),
       ", line 4: expected a number in \"Alpha Orbital Energies\", found \"abc\""},
      {"count that is no number", "Number of basis functions                  I     two\n",
       ", line 1: expected an integer, found \"two\""},
      {"short overlap key line", counts + "Overlap Matrix   R   N=\n",
       ", line 3: expected at least 5 words"},
      {"overlap before the basis count", key("Overlap Matrix", "R", 1) + "1.0\n",
       ", line 1: overlap matrix without a number of basis functions"},
      {"energy block without values", counts + key("Alpha Orbital Energies", "R", 0),
       ", line 3: no alpha orbital energy"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    const std::string path = dir.file("bad.fchk");
    write_file(path, k.body);
    qm::QChem reader(false);
    const Captured c = capture([&] { return reader.ParseChkFile(path); });
    EXPECT_FALSE(c.result);
    // With the path in front and the newline behind, the message has to match to the end of its
    // line, not merely somewhere inside it.
    EXPECT_TRUE(contains(c.out, "ERROR: " + path + k.message + "\n")) << c.out;
    EXPECT_FALSE(contains(c.out, "Done Parsing")) << c.out;
  }
}

// The file is opened before any progress is printed, so standard output stays empty even for a
// verbose reader. The name is stored all the same, which lets a caller see which file was tried.
TEST(QChemCheckpoint, MissingFileIsReportedOnStandardError) {
  TempDir dir;
  const std::string path = dir.file("absent.fchk");
  qm::QChem reader(true);
  const Captured c = capture([&] { return reader.ParseChkFile(path); });
  EXPECT_FALSE(c.result);
  EXPECT_EQ(c.err, "ERROR: Failed to open chk file " + path + "\n");
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(reader._chk_file_name, path);
  EXPECT_EQ(reader._number_of_levels, 0u);
}

// ---- outputs -------------------------------------------------------------

TEST(QChemOutput, RealOutputsGiveTheirCounts) {
  struct Case {
    std::string file;
    int alpha, basis, occupied, virtuals;
  };
  // dvb_sp.out interleaves symmetry-label lines with the energies.
  const Case cases[] = {
      {kData + "/qm/qchem54/dvb_sp.out", 35, 60, 35, 25},
      {kData + "/qm/qchem54/water_mp2.out", 5, 7, 5, 2},
      {kData + "/qm/qchem60/water_hf_solvent_pcm_iefpcm.out", 5, 7, 5, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    qm::QChem reader(false);
    const Captured c = capture([&] { return reader.ParseLogFile(k.file); });
    ASSERT_TRUE(c.result) << c.out;
    EXPECT_EQ(reader._alpha_electrons, k.alpha);
    EXPECT_EQ(reader._basis_set_size, k.basis);
    EXPECT_EQ(reader._occupied_levels, k.occupied);
    EXPECT_EQ(reader._unoccupied_levels, k.virtuals);
    // The output sets the occupied count but not the HOMO flag, so a caller needing the HOMO has
    // to take it from a checkpoint.
    EXPECT_FALSE(reader._has_homo);
    EXPECT_TRUE(contains(c.out, "Reading Alpha eigenvalues OK\nDone Parsing Q-Chem Log File OK\n"));
  }
}

// The energies are fixed at 13 occupied and 7 virtual, matching the 20 basis functions; only the
// stated alpha count varies. 13 is therefore consistent and any other argument is a mismatch. The
// closing thank-you line marks the run as complete.
std::string output(int alpha) {
  return " There are        " + std::to_string(alpha) +
         " alpha and        13 beta electrons\n"
         " There are 10 shells and 20 basis functions\n"
         " --------------------------------------------------------------\n"
         "             Orbital Energies (a.u.)\n"
         " --------------------------------------------------------------\n"
         " \n"
         " Alpha MOs\n"
         " -- Occupied --\n"
         "-20.1  -11.2  -11.1  -1.3  -1.2\n"
         " -0.9   -0.8   -0.7  -0.6  -0.5\n"
         " -0.4   -0.3   -0.2\n"
         " -- Virtual --\n"
         "  0.1    0.2    0.3    0.4    0.5\n"
         "  0.6    0.7\n"
         " --------------------------------------------------------------\n"
         "        *  Thank you very much for using Q-Chem.  Have a nice day.  *\n";
}

TEST(QChemOutput, OccupiedCountMustMatchTheAlphaElectrons) {
  TempDir dir;
  const std::string path = dir.file("run.out");
  write_file(path, output(13));
  qm::QChem reader(false);
  const Captured c = capture([&] { return reader.ParseLogFile(path); });
  ASSERT_TRUE(c.result);
  EXPECT_EQ(reader._occupied_levels, 13);
  EXPECT_EQ(reader._unoccupied_levels, 7);
  EXPECT_EQ(c.out, "Parsing Q-Chem Log File: " + path +
                       "...\n"
                       "  Alpha electrons: 13\n"
                       "  Basis functions: 20\n"
                       "Reading Orbital Energies...\n"
                       "  Occupied levels: 13\n"
                       "  Unoccupied levels: 7\n"
                       "Reading Alpha eigenvalues OK\n"
                       "Done Parsing Q-Chem Log File OK\n");

  // Same energies, but 12 alpha electrons against 13 occupied values. This mismatch leaves
  // ParseLogFile as an exception, not as a false result, so callers must be ready to catch it.
  write_file(path, output(12));
  qm::QChem merged(false);
  // Captured by hand so that the exception can be caught and its text compared while the output
  // printed before it is kept.
  testing::internal::CaptureStdout();
  try {
    merged.ParseLogFile(path);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Q-Chem Log file has energy fields merged");
  }
  // The comparison comes before the level counts are reported, so no wrong count is printed.
  EXPECT_FALSE(contains(testing::internal::GetCapturedStdout(), "  Occupied levels:"));
}

TEST(QChemOutput, MissingIncompleteOrPipedOutputsReturnFalse) {
  TempDir dir;
  {
    const std::string path = dir.file("absent.out");
    qm::QChem reader(false);
    const Captured c = capture([&] { return reader.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.out, "Parsing Q-Chem Log File: " + path +
                         "...\nFailed to open Q-Chem log file: " + path + "\n");
  }
  {
    const std::string path = dir.file("cut.out");
    std::string text = output(13);
    // Cuts off only the closing line. All counts and energies are still there, yet the file is
    // refused, and the unset alpha flag shows that completeness is checked before anything is
    // taken over.
    write_file(path, text.substr(0, text.find("        *  Thank")));
    qm::QChem reader(false);
    const Captured c = capture([&] { return reader.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.out, "Parsing Q-Chem Log File: " + path + "...\nQ-Chem Log File: " + path +
                         " is incomplete\n");
    EXPECT_FALSE(reader._has_alpha_electrons);
  }
  {
    // A pipe without a writer would block the reader for ever.
    const std::string path = dir.file("pipe.out");
    // Fatal, because without the pipe the path would be absent and the expected "(not a regular
    // file)" could not appear.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    qm::QChem reader(false);
    const Captured c = capture([&] { return reader.ParseLogFile(path); });
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.out, "Parsing Q-Chem Log File: " + path + "...\nFailed to open Q-Chem log file: " + path +
                         " (not a regular file)\n");
  }
}

TEST(QChemReader, OrbitalFileIsNotAvailable) {
  qm::QChem reader;
  // The argument need not name an existing file: the call reports that it is not implemented and
  // returns false.
  const Captured c = capture([&] { return reader.ParseOrbFile("any.pun"); });
  EXPECT_FALSE(c.result);
  EXPECT_EQ(c.out, "ERROR: Not implemented!\n");
}

}  // namespace
