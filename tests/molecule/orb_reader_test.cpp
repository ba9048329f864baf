// Orbital file readers: the punch layout in its real variants, each
// malformed form with its message, the count check that ends the process,
// the guess-file round trip, and real INDO orbitals of ethylene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "molecule/orb.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

// Seven is no multiple of 5 or 3, so each orbital ends in a short line: 5 + 2 values in the usual
// layout, 3 + 3 + 1 in the wide one.
constexpr int kN = 7;

std::vector<std::string> labels_s(int n) { return std::vector<std::string>(static_cast<std::size_t>(n), "s"); }

// Coefficient m of orbital i in the fixtures: signs alternate so that
// negative fields touch their left neighbours, magnitudes span exponents.
double coefficient(int i, int m) {
  // The first factor runs from 1 to 4.75 for seven orbitals, so the power of ten alone sets the
  // exponent, from -2 to 1 over four neighbouring columns.
  const double v = (1.0 + 0.125 * m + 0.5 * i) * std::pow(10.0, (m % 4) - 2);
  return (i + m) % 2 == 0 ? v : -v;
}

// The defaults describe the (5D15.8) punch, and tests copy and change them. The format text is not
// built from the numbers, so per_line, width, letter and format must be changed together or the
// file will contradict its own first line.
struct layout {
  int per_line = 5, width = 15, digits = 8;
  char letter = 'D';
  std::string format = "(5D15.8)";
  // Takes the orbital counted from 0 and writes it counted from 1. The energy is -0.1 * (i + 1) up
  // to i = 8; at i = 9 the text would be -0.10, so this header suits small sets.
  std::function<std::string(int)> header = [](int i) {
    return "    " + std::to_string(i + 1) + " Alpha MO OE=-0." + std::to_string(i + 1) + "D+00";
  };
};

// printf has no D exponent, so the number is printed with E and the letter exchanged. In width 15
// a negative value such as -1.12500000D-01 fills the whole field, while a positive one leaves a
// single blank.
std::string field(double v, const layout& l) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*E", l.width, l.digits, v);
  std::string s = buf;
  for (char& c : s)
    if (c == 'E') c = l.letter;
  return s;
}

std::string punch(const layout& l, int n = kN) {
  std::string out = l.format + "\n";
  for (int i = 0; i < n; ++i) {
    out += l.header(i) + "\n";
    for (int m = 0; m < n; ++m) {
      out += field(coefficient(i, m), l);
      // A line ends when it is full or the orbital is complete; each orbital starts on a new line,
      // never in the rest of the previous one.
      if ((m + 1) % l.per_line == 0 || m + 1 == n) out += "\n";
    }
  }
  return out;
}

std::string with_crlf(std::string text) {
  // The search resumes two characters on, behind the inserted pair. From at + 1 it would find the
  // same newline again and never end.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
    text.replace(at, 1, "\r\n");
  return text;
}

void read_text(Orb& orb, const std::string& text, int n) {
  tavro_test::TempDir dir;
  const std::string file = dir.file("orbitals.pun");
  tavro_test::write_file(file, text);
  std::vector<std::string> labels = labels_s(n);
  orb.init_orbitals(labels.data(), n, file.c_str());
}

// The message of the error reading `text` gives, the file name as FILE.
std::string read_error(const std::string& text, int n = kN) {
  // The directory differs from run to run, so its path is replaced by FILE to let messages be
  // compared whole. A read that succeeds returns "no error", which fails the comparison with any
  // expected message.
  tavro_test::TempDir dir;
  const std::string file = dir.file("bad.pun");
  tavro_test::write_file(file, text);
  std::vector<std::string> labels = labels_s(n);
  Orb orb;
  try {
    orb.init_orbitals(labels.data(), n, file.c_str());
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    const auto at = what.find(file);
    if (at != std::string::npos) what.replace(at, file.size(), "FILE");
    return what;
  }
  return "no error";
}

// The tolerance is relative because magnitudes run from 0.01 to 47.5. Eight digits after a leading
// digit of at least 1 round by at most 5e-9 of the value, which is the bound the callers pass. A
// failed ASSERT leaves this helper but not the test that called it.
void expect_fixture_coefficients(const Orb& orb, double rel_tol) {
  for (int i = 0; i < kN; ++i)
    for (int m = 0; m < kN; ++m)
      ASSERT_NEAR(orb.getorb(i)[m], coefficient(i, m), std::fabs(coefficient(i, m)) * rel_tol)
          << "orbital " << i << " coefficient " << m;
}

}  // namespace

TEST(PunchReader, ReadsTheRealVariantsOfTheLayout) {
  layout gaussian;  // "(5D15.8)", OE= headers
  layout plain = gaussian;
  // This header has no OE= and simply ends in the energy, -0.1D+00 for the first orbital.
  plain.header = [](int i) { return " " + std::to_string(i + 1) + " Alpha -0." + std::to_string(i + 1) + "D+00"; };
  layout e_letter = gaussian;
  e_letter.letter = 'E';
  e_letter.format = "(5E15.8)";
  // Tabs separate the words here, and the energy is written another way, -1.0E-01 for -0.1, so the
  // expected energies below hold for each variant.
  e_letter.header = [](int i) {
    return "\t" + std::to_string(i + 1) + "\tAlpha\t-" + std::to_string(i + 1) + ".0E-01";
  };
  layout wide = gaussian;
  wide.per_line = 3;
  wide.width = 20;
  wide.format = "(3D20.8)";
  struct row {
    const char* name;
    std::string text;
    double tol;
  };
  const std::vector<row> rows = {
      {"Gaussian punch", punch(gaussian), 5e-9},  {"plain energies", punch(plain), 5e-9},
      {"E exponents", punch(e_letter), 5e-9},     {"three of width 20", punch(wide), 5e-9},
      {"CRLF", with_crlf(punch(gaussian)), 5e-9}, {"CRLF, width 20", with_crlf(punch(wide)), 5e-9},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    Orb orb;
    read_text(orb, r.text, kN);
    EXPECT_EQ(orb.getNBasis(), static_cast<unsigned>(kN));
    expect_fixture_coefficients(orb, r.tol);
    // The size is asserted before the loop indexes the vector, so a short one stops the test
    // instead of being read past its end.
    ASSERT_EQ(orb.getEnergies().size(), static_cast<std::size_t>(kN));
    // The product -0.1 * 3 is not the same double as the parsed -0.3, so the comparison allows a
    // few units in the last place.
    for (int i = 0; i < kN; ++i) EXPECT_DOUBLE_EQ(orb.getEnergies()[i], -0.1 * (i + 1));
  }
}

TEST(PunchReader, FieldsAreFixedColumnsWithDExponents) {
  // Seven functions, two lines per orbital; 0.25D+01 reads as 2.5.
  std::string text = "(5D15.8)\n";
  for (int i = 0; i < kN; ++i) {
    text += " " + std::to_string(i + 1) + " Alpha 0.5D+00\n";
    // The third field is " 0.25D+01" followed by six blanks, 15 columns in all, and the first two
    // touch. Splitting at blanks would join those two into one word; cutting every 15 columns
    // gives all five.
    text += "-0.10000000D+01-0.20000000D+01 0.25D+01       0.00000000D+00-0.50000000D-01\n";
    text += std::string(" 0.") + std::to_string(i + 1) + "0000000D+00 0.70000000D+00\n";
  }
  Orb orb;
  read_text(orb, text, kN);
  // The entry at index 5 is a placeholder: that coefficient is 0.1 * (i + 1), differs by orbital
  // and is checked on its own below.
  const std::vector<double> want = {-1.0, -2.0, 2.5, 0.0, -0.05, 0.0, 0.7};
  for (int i = 0; i < kN; ++i) {
    for (int m = 0; m < kN; ++m)
      if (m != 5) {
        EXPECT_DOUBLE_EQ(orb.getorb(i)[m], want[static_cast<std::size_t>(m)]) << i << "," << m;
      }
    EXPECT_DOUBLE_EQ(orb.getorb(i)[5], 0.1 * (i + 1));
    EXPECT_EQ(orb.getEnergies()[static_cast<std::size_t>(i)], 0.5);
  }
}

TEST(PunchReader, MalformedFilesNameTheFileAndTheOrbital) {
  const std::string good = punch(layout());
  const std::size_t second = good.find("    2 Alpha");
  const std::string two_orbitals = good.substr(0, good.find("    3 Alpha"));
  std::string blank_between = good;
  blank_between.insert(second, "\n");
  std::string energy_missing = good;
  // The replaced length stops before the newline, so the header stays a line of its own and the
  // later lines keep their numbers.
  energy_missing.replace(second, good.find('\n', second) - second, "    2 Alpha MO");
  std::string bad_value = good;
  bad_value.replace(bad_value.find('\n', second) + 1, 15, " 0.1234567XD+00");
  struct row {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::vector<row> rows = {
      {"empty file", "", "FILE: ends before its format line"},
      {"format without count", "(D15.8)\n" + good.substr(9),
       "FILE, line 1: the format line \"(D15.8)\" does not give a count and a width such as (5D15.8)"},
      {"format of words", "orbitals\n" + good.substr(9),
       "FILE, line 1: the format line \"orbitals\" does not give a count and a width such as (5D15.8)"},
      {"zero values per line", "(0D15.8)\n" + good.substr(9),
       "FILE, line 1: the format line \"(0D15.8)\" does not give a count and a width such as (5D15.8)"},
      {"fewer orbitals than functions", two_orbitals, "FILE, line 7: ends before the header of orbital 3 of 7"},
      {"file ends inside an orbital", two_orbitals + "    3 Alpha MO OE=0.1D+00\n",
       "FILE, line 8: ends before the coefficients of orbital 3 of 7"},
      {"blank line between orbitals", blank_between, "FILE, line 5: empty header line of orbital 2 of 7"},
      {"header without energy", energy_missing,
       "FILE, line 5: the header of orbital 2 of 7 gives no energy: 2 Alpha MO"},
      {"coefficient not a number", bad_value,
       "FILE, line 6: coefficient 1 of orbital 2 of 7 is not a number: \" 0.1234567XD+00\""},
      {"unopened file", "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // An empty message marks the case without a file of its own. It cannot go through read_error,
    // which writes the file before reading it.
    if (r.message.empty()) {
      Orb orb;
      std::vector<std::string> labels = labels_s(kN);
      try {
        orb.init_orbitals(labels.data(), kN, "/nonexistent/orbitals.pun");
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to open orb file: /nonexistent/orbitals.pun: No such file or directory");
      }
      // Neither a device nor a folder is read: /dev/zero would never end.
      for (const char* path : {"/dev/zero", "/"}) {
        try {
          orb.init_orbitals(labels.data(), kN, path);
          ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
          EXPECT_EQ(e.what(), std::string("orbital file ") + path + " is not a regular file");
        }
      }
      continue;
    }
    EXPECT_EQ(read_error(r.text), r.message);
  }
}

TEST(PunchReader, CoefficientCountCheckEndsTheProcess) {
  // Seven functions but six values in the first orbital's lines.
  std::string text = "(5D15.8)\n 1 Alpha 0.1\n";
  for (int k = 0; k < 5; ++k) text += " 0.10000000D+00";
  text += "\n";
  text += " 0.10000000D+00\n";
  tavro_test::TempDir dir;
  const std::string file = dir.file("short.pun");
  tavro_test::write_file(file, text);
  // The check ends the process instead of throwing, so the read runs in a child whose exit status
  // and both output streams can be examined; here it would end the whole test program.
  const auto run = tavro_test::run_in_child([&] {
    Orb orb;
    std::vector<std::string> labels = labels_s(kN);
    orb.init_orbitals(labels.data(), kN, file.c_str());
  });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "\nERROR  dezivu : orbitals : line 392 : \n"
            "I expect 7 basis with this energy, but read 6\n\n");
  // Standard error names the file and the lines of the orbital.
  EXPECT_EQ(run.err, "ERROR: I expect 7 basis with this energy, but read 6 (" + file +
                         ", lines 3-4: orbital 1 of 7)\n");
}

// The block is made once the file has held its coefficients: a geometry of
// a million basis functions against a file of one line asks for no memory
// it cannot hold, and the refusal is the file's end.
TEST(PunchReader, ABasisFarLargerThanTheFileSizesNothing) {
  tavro_test::TempDir dir;
  const std::string file = dir.file("tiny.pun");
  tavro_test::write_file(file, "(5D15.8)\n 1 Alpha 0.1\n");
  // A square block for this n would be 10^12 doubles, 8 * 10^12 bytes. Allocating it before
  // reading would fail with a memory error rather than the message expected below.
  const int n = 1000000;
  std::vector<std::string> labels(n, "s");
  Orb orb;
  try {
    orb.init_orbitals(labels.data(), n, file.c_str());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), file + ", line 2: ends before the coefficients of orbital 1 of 1000000");
  }
}

TEST(PunchReader, GuessFilesReadBack) {
  Orb orb;
  read_text(orb, punch(layout()), kN);
  tavro_test::TempDir dir;
  std::string file = dir.file("guess.fort.7");
  orb.getorb(2)[4] = 1.5e-120;  // would need a 16th column
  orb.print_g03(file, "w");
  // The value too wide for its field is expected to read back as zero, so the original is set to
  // zero before the two sets are compared.
  orb.getorb(2)[4] = 0.0;
  Orb back;
  std::vector<std::string> labels = labels_s(kN);
  back.init_orbitals(labels.data(), kN, file.c_str());
  for (int i = 0; i < kN; ++i)
    for (int m = 0; m < kN; ++m) EXPECT_EQ(back.getorb(i)[m], orb.getorb(i)[m]) << i << "," << m;
  // A header of just number and spin, such as "1 Alpha", is accepted with energy 0, while one with
  // a further word that is no energy, "2 Alpha MO", is an error.
  EXPECT_EQ(back.getEnergies(), std::vector<double>(kN, 0.0)) << "guess files carry no energies";
}

TEST(PunchReader, RealIndoOrbitalsOfEthyleneAreOrthonormal) {
  // MOPAC's INDO eigenvectors, in the punch layout (tests/data/molecule).
  const std::string file = std::string(TAVRO_TEST_DATA_DIR) + "/molecule/ethylene.punch";
  const int n = 12;
  // Two carbons with s, x, y, z each and four hydrogens with one s make the 12 functions; the pz
  // functions are therefore at indices 3 and 7.
  const std::vector<std::string> labels = {"s", "x", "y", "z", "s", "x", "y", "z", "s", "s", "s", "s"};
  std::vector<std::string> l = labels;
  Orb orb;
  orb.init_orbitals(l.data(), n, file.c_str());
  // Rows to the eight printed digits: C C^T = 1.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double dot = 0.0;
      for (int m = 0; m < n; ++m) dot += orb.getorb(i)[m] * orb.getorb(j)[m];
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 5e-8) << i << "," << j;
    }
  // Orbital 6 is the pi orbital: the pz of each carbon, nothing else.
  const double* pi = orb.getorb(5);
  // The two squares of sqrt(0.5) add up to 1. As the row is normalised, that leaves no weight for
  // the other ten functions.
  EXPECT_NEAR(pi[3], std::sqrt(0.5), 1e-8);
  EXPECT_NEAR(pi[7], std::sqrt(0.5), 1e-8);
  // This energy is one decade larger than the next, and a fixed number of printed digits then
  // leaves an error ten times larger, hence the wider tolerance.
  EXPECT_NEAR(orb.getEnergies()[5], -10.022614936133, 5e-7);
  EXPECT_NEAR(orb.getEnergies()[6], 1.380267390652, 5e-8);
}

TEST(VectorsReader, ReadsBlocksAfterTheWordVectors) {
  tavro_test::TempDir dir;
  const std::string file = dir.file("gamess.dat");
  tavro_test::write_file(file,
                         "title line\n vectors rest of line 9 9\n 1.0 2.0\n 3.0 4.0\n"
                         "other words\nvectors\n 5.0 0.25D+01\n -7 8e-1\n");
  // The choice of reader is static and so shared by every Orb in the process. It must be set
  // before init_orbitals and set back afterwards, or later tests would read punch files with the
  // wrong reader.
  Orb::set_read_orb_gam();
  Orb orb;
  std::vector<std::string> labels = labels_s(2);
  orb.init_orbitals(labels.data(), 2, file.c_str());
  Orb::set_read_orb_gauss();
  // The later block overwrites the rows; the scan stops at a D.
  EXPECT_EQ(orb.getorb(0)[0], 5.0);
  // The file says 0.25D+01, yet 0.25 is expected: unlike the punch reader, this one does not take
  // D as an exponent. The 8e-1 in the next row is read in full.
  EXPECT_EQ(orb.getorb(0)[1], 0.25);
  EXPECT_EQ(orb.getorb(1)[0], -7.0);
  EXPECT_EQ(orb.getorb(1)[1], 0.8);

  Orb missing;
  labels = labels_s(2);
  testing::internal::CaptureStdout();
  // A missing file is reported here by the return value 1 and a line on standard output, not by an
  // exception as in the punch reader.
  EXPECT_EQ(missing.read_orb_gamess("/nonexistent/gamess.dat"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error file/nonexistent/gamess.dat  containg the orbitals non existant \n");
}

TEST(ParseNrg, NumberAfterTheLastEquals) {
  struct row {
    std::string line;
    double want;
  };
  // In "a=1 b= 0.5D+01" the text after the second equals sign counts, and its D exponent is
  // applied, giving 5. A line without an equals sign gives 0, which cannot be told from a true
  // zero energy.
  const std::vector<row> rows = {
      {"1 Alpha MO OE=-0.1025D+02", -10.25}, {"no equals here", 0.0}, {"a=1 b= 0.5D+01", 5.0}, {"x=7", 7.0}};
  for (row r : rows) EXPECT_EQ(Orb::parse_nrg(r.line), r.want) << r.line;
}
