// Gaussian formatted-checkpoint reader: real checkpoints, the numbers checked
// against their logs and against an overlap the reader does not read, small
// hand-made files for the key rules, and the failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fchk_layout.h"
#include "qm/qm_gaussian.h"
#include "temp_dir.h"
#include "run_capture.h"

namespace {

using tavro_test::TempDir;
using tavro_test::write_file;

const std::string kData = std::string(TAVRO_TEST_DATA_DIR) + "/qm/";

std::string write_fchk(const TempDir& dir, const std::string& text) {
  write_file(dir.file("t.fchk"), text);
  return dir.file("t.fchk");
}

// The values of the log's first orbital-energy listing, in order.
std::vector<double> log_eigenvalues(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::vector<double> values;
  bool seen = false;
  while (std::getline(in, line)) {
    const bool listing = line.find("Alpha") != std::string::npos && line.find("eigenvalues --") != std::string::npos;
    if (!listing && seen) break;
    if (!listing) continue;
    seen = true;
    std::istringstream words(line.substr(line.find("--") + 2));
    for (double v; words >> v;) values.push_back(v);
  }
  return values;
}

struct RealCheckpoint {
  const char* fchk;
  const char* log;  // the same job's log, or empty
  const char* title;
  double first_energy;
  double listing_tolerance;  // the listing's rounding (5e-6), or more where the two files disagree
};

class RealCheckpoints : public ::testing::TestWithParam<RealCheckpoint> {};

TEST_P(RealCheckpoints, CountsAtomsAndOrbitals) {
  const RealCheckpoint& p = GetParam();
  qm::Gaussian g;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(g.ParseChkFile(kData + p.fchk));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(g._chk_file_name, kData + p.fchk);
  EXPECT_EQ(g._title, p.title);
  EXPECT_EQ(g._number_of_atoms, 20);
  ASSERT_EQ(g._atomic_numbers.size(), 20u);
  EXPECT_EQ(g._atomic_numbers[0], 6);
  EXPECT_EQ(g._atomic_numbers[19], 1);
  ASSERT_EQ(g._atomic_coordinates.size(), 60u);
  EXPECT_EQ(g._atomic_weights.size(), 20u);
  EXPECT_DOUBLE_EQ(g._atomic_weights[0], 12.0);
  EXPECT_EQ(g._alpha_electrons, 35);
  EXPECT_EQ(g._basis_set_size, 60);
  EXPECT_EQ(g._occupied_levels, 35);
  EXPECT_EQ(g._unoccupied_levels, 25);
  EXPECT_EQ(g._number_of_levels, 60u);
  EXPECT_TRUE(g._has_mo_energies && g._has_mo_coefficients && g._has_occupied_levels);
  EXPECT_DOUBLE_EQ(g.getMOEnergies().get_elem(1, 1), p.first_energy);  // the Alpha section, not Beta
  EXPECT_EQ(g.getMOCoefficients().get_rows(), 60);
  EXPECT_EQ(g.getMOCoefficients().get_cols(), 60);

  // The checkpoint does not say which levels are occupied.
  testing::internal::CaptureStdout();
  EXPECT_EQ(g.getHOMO(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: HOMO index is not available\n");

  if (std::string(p.log).empty()) return;
  // Energies agree with the log's listing, printed to five decimals. The g09
  // log and checkpoint differ by up to 9.4e-6 in a few levels (the reference
  // files themselves, not their reading).
  const std::vector<double> listed = log_eigenvalues(kData + p.log);
  ASSERT_EQ(listed.size(), 60u);
  for (int i = 1; i <= 60; ++i) EXPECT_NEAR(g.getMOEnergies().get_elem(1, i), listed[i - 1], p.listing_tolerance) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealCheckpoints,
    ::testing::Values(RealCheckpoint{"gaussian09/dvb_sp.fchk", "gaussian09/dvb_sp.out", "dvb_sp.out", -10.0202095, 1e-5},
                      RealCheckpoint{"gaussian16/dvb_sp.fchk", "gaussian16/dvb_sp.out", "Title Card Required",
                                     -10.0202179, 5.0001e-6},
                      RealCheckpoint{"gaussian09/dvb_un_sp.fchk", "", "Notitle", -10.2535660, 0}));

// Coordinates in Angstrom: the first carbon of the g09 file.
TEST(GaussianChkReal, CoordinatesInAngstrom) {
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseChkFile(kData + "gaussian09/dvb_sp.fchk"));
  EXPECT_DOUBLE_EQ(g._atomic_coordinates[0], 5.09243398e-01 * 0.52917721092);
  EXPECT_DOUBLE_EQ(g._atomic_coordinates[1], -2.66468392e+00 * 0.52917721092);
}

// C^T S C = 1 with the reader's coefficients and the overlap section that the
// writer appended (not read by the reader). Both are written to nine
// significant digits, which bounds element (i, j) of the product by
// 1.5e-8 * sum |C(a,i)| |S(a,b)| |C(b,j)|.
TEST(GaussianChkReal, EthyleneCoefficientsAreOrthonormal) {
  for (const char* name : {"cofacial_dimer", "cofacial_mon1"}) {
    const std::string path = std::string(TAVRO_TEST_DATA_DIR) + "/ethylene-dimer/with-overlap/" + name + ".fchk";
    qm::Gaussian g;
    ASSERT_TRUE(g.ParseChkFile(path)) << name;
    const int n = g._basis_set_size;
    const std::vector<double> s = qm_layouts::read_fchk_with_overlap(path).overlap;
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n) * n) << name;
    const clib::Matrix& c = g.getMOCoefficients();
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) {
        double v = 0.0, bound = 0.0;
        for (int a = 1; a <= n; ++a)
          for (int b = 1; b <= n; ++b) {
            const double t = c.get_elem(a, i) * s[(a - 1) * n + (b - 1)] * c.get_elem(b, j);
            v += t;
            bound += std::fabs(t);
          }
        ASSERT_NEAR(v, i == j ? 1.0 : 0.0, 1.5e-8 * bound + 1e-13) << name << " " << i << "," << j;
      }
    EXPECT_EQ(g._alpha_electrons, n == 52 ? 16 : 8);
  }
}

// ---------------------------------------------------------- hand-made files

// Two basis functions, CRLF line ends throughout; D exponents count in the
// orbital arrays only.
const char* kSmall =
    "water-ish title  \r\n"
    "SP        RHF        STO-3G\r\n"
    "Number of atoms                            I                2\r\n"
    "Number of alpha electrons                  I                1\r\n"
    "Number of basis functions                  I                2\r\n"
    "Atomic numbers                             I   N=           2\r\n"
    "           1           1\r\n"
    "Current cartesian coordinates              R   N=           6\r\n"
    "  1.00000000E+00  0.00000000E+00  0.00000000E+00 -1.00000000E+00  0.00000000E+00\r\n"
    "  0.00000000E+00\r\n"
    "Real atomic weights                        R   N=           2\r\n"
    "  1.5D-01  1.00782504E+00\r\n"
    "Alpha Orbital Energies                     R   N=           2\r\n"
    "  1.5D-01  -2.00000000E-01\r\n"
    "Alpha MO coefficients                      R   N=           4\r\n"
    "  1.0D+00  2.0D+00  3.00000000E+00  4.00000000E+00\r\n"
    "Total Energy                               R     -1.1\r\n";

TEST(GaussianChkSmall, KeysArraysAndConversions) {
  TempDir dir;
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseChkFile(write_fchk(dir, kSmall)));
  EXPECT_EQ(g._title, "water-ish title");
  EXPECT_EQ(g._number_of_atoms, 2);
  EXPECT_EQ(g._atomic_numbers, (std::vector<int>{1, 1}));
  ASSERT_EQ(g._atomic_coordinates.size(), 6u);
  EXPECT_DOUBLE_EQ(g._atomic_coordinates[0], 0.52917721092);  // 1 bohr
  EXPECT_DOUBLE_EQ(g._atomic_coordinates[3], -0.52917721092);
  EXPECT_DOUBLE_EQ(g._atomic_weights[0], 1.5);  // no D exponent outside the orbital arrays
  EXPECT_EQ(g._alpha_electrons, 1);             // "Number of alpha electrons" holds the key
  EXPECT_EQ(g._occupied_levels, 1);
  EXPECT_EQ(g._unoccupied_levels, 1);
  EXPECT_FALSE(g._has_homo);
  ASSERT_EQ(g.getMOEnergies().get_cols(), 2);
  EXPECT_DOUBLE_EQ(g.getMOEnergies().get_elem(1, 1), 0.15);
  EXPECT_DOUBLE_EQ(g.getMOEnergies().get_elem(1, 2), -0.2);
  // MO by MO in the file, the AO index fastest: column i is MO i.
  EXPECT_DOUBLE_EQ(g.getMOCoefficients().get_elem(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(g.getMOCoefficients().get_elem(2, 1), 2.0);
  EXPECT_DOUBLE_EQ(g.getMOCoefficients().get_elem(1, 2), 3.0);
  EXPECT_DOUBLE_EQ(g.getMOCoefficients().get_elem(2, 2), 4.0);

  // A second call appends to the atom lists.
  ASSERT_TRUE(g.ParseChkFile(dir.file("t.fchk")));
  EXPECT_EQ(g._atomic_numbers.size(), 4u);
}

TEST(GaussianChkSmall, VerboseLines) {
  TempDir dir;
  const std::string path = write_fchk(dir, kSmall);
  qm::Gaussian g(true);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(g.ParseChkFile(path));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Parsing Gaussian Chk file " + path +
                "...\n  Alpha electrons: 1\n  Basis functions: 2\n"
                "Reading Alpha Orbital Energies...\n  Energy levels: 2\nReading Alpha Orbital Energies OK\n"
                "Reading Alpha MO coefficients...\nReading Alpha MO coefficients OK\n"
                "Parsing Gaussian Chk OK\n\n");
}

TEST(GaussianChkSmall, EmptyFileTitleAndMissingKeys) {
  TempDir dir;
  qm::Gaussian empty;
  ASSERT_TRUE(empty.ParseChkFile(write_fchk(dir, "")));
  EXPECT_TRUE(empty._has_title);
  EXPECT_EQ(empty._title, "");
  EXPECT_FALSE(empty._has_basis_set_size || empty._has_mo_energies || empty._has_mo_coefficients ||
               empty._has_number_of_atoms);
  EXPECT_EQ(empty._number_of_levels, 0u);

  // "Full Title" with a count of 3 takes the one line after it; the lines
  // after that are ordinary lines again.
  qm::Gaussian titled;
  ASSERT_TRUE(titled.ParseChkFile(write_fchk(dir,
                                             "first\n"
                                             "Full Title                                 C   N=           3\n"
                                             "  The real title  \n"
                                             "Number of atoms                            I                5\n"
                                             "more title text\n")));
  EXPECT_EQ(titled._title, "The real title");
  EXPECT_EQ(titled._number_of_atoms, 5);
  EXPECT_FALSE(titled._has_mo_coefficients);
}

// Failures answer false with a message; what was read before stays.
TEST(GaussianChkFailures, MissingFile) {
  TempDir dir;
  qm::Gaussian g;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(g.ParseChkFile(dir.file("none.fchk")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Failed to open file " + dir.file("none.fchk") + "\n");
  EXPECT_EQ(g._chk_file_name, dir.file("none.fchk"));
}

// A block as long as its count but not n x n is the incomplete block; one
// whose lines hold fewer (or more) values than its count states is a fault
// of its own, whatever n says.
TEST(GaussianChkFailures, IncompleteCoefficientBlock) {
  TempDir dir;
  const std::string tail = "  3.00000000E+00  4.00000000E+00\r\n";  // the block keeps two of its four values
  std::string short_lines = kSmall;
  short_lines.replace(short_lines.find(tail), tail.size(), "\r\nNumber of atoms   I   9\r\n");
  std::string short_count = short_lines;
  short_count.replace(short_count.find("N=           4"), 14, "N=           2");
  std::string count_one_short = kSmall;  // the same single value line either way
  count_one_short.replace(count_one_short.find("N=           4"), 14, "N=           3");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {short_count, "ERROR: data readin is incomplete\n       data N = 2\n       SQR(_basis_set_size) = 4\n"},
      {short_lines, "ERROR: " + dir.file("t.fchk") +
                        ", line 16: \"Alpha MO coefficients\" states 4 values, its lines hold 2\n"},
      {count_one_short, "ERROR: " + dir.file("t.fchk") +
                            ", line 16: \"Alpha MO coefficients\" states 3 values, its lines hold 4\n"},
  };
  for (const auto& [text, message] : cases) {
    qm::Gaussian g;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(g.ParseChkFile(write_fchk(dir, text)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
    EXPECT_FALSE(g._has_mo_coefficients);
    EXPECT_EQ(g.getMOCoefficients().get_rows(), 1);  // as it was
    EXPECT_EQ(g._number_of_atoms, 2);  // the key after the block is not read
    EXPECT_TRUE(g._has_mo_energies);
  }
}

TEST(GaussianChkFailures, TruncatedAndNonNumericFiles) {
  const std::string small = kSmall;
  const std::string cut_energies = small.substr(0, small.find("  1.5D-01  -2.0"));
  const std::string cut_last_line = small.substr(0, small.find("\r\nTotal Energy") - 16);  // no line end
  std::string bad_count = small;
  bad_count.replace(bad_count.find("I                2\r\nAtomic"), 18, "I             two");
  std::string bad_value = small;
  bad_value.replace(bad_value.find("1.00782504E+00"), 14, "one");

  std::string not_finite = small;
  not_finite.replace(not_finite.find("-2.00000000E-01"), 15, "            nan");
  std::string overflowing = small;
  overflowing.replace(overflowing.find("2.0D+00"), 7, "1.0D+400");
  std::string negative_electrons = small;  // would overflow basis - alpha
  negative_electrons.replace(negative_electrons.find("I                1\r\nNumber of basis"), 18, "I      -2147483648");
  // 75 bytes that state 64M values: nothing may be sized by that.
  const std::string huge_count = "t\nAlpha Orbital Energies                     R   N=    67108864\n 1.0\n";

  const std::vector<std::pair<std::string, std::string>> cases = {
      {not_finite, "expected a number in \"Alpha Orbital Energies\", found \"nan\""},
      {overflowing, "expected a number in \"Alpha MO coefficients\", found \"1.0e+400\""},
      {negative_electrons, "expected a count after \"alpha electrons\", found \"-2147483648\""},
      {huge_count, "\"Alpha Orbital Energies\" states 67108864 values, more than the rest of the file can hold"},
      {cut_energies, "\"Alpha Orbital Energies\" states 2 values, more than the rest of the file can hold"},
      {cut_last_line, "\"Alpha MO coefficients\" states 4 values, its lines hold 3"},
      {bad_count, "expected a count after \"Number of basis functions\", found \"two\""},
      {bad_value, "expected a number in \"Real atomic weights\", found \"one\""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    qm::Gaussian g;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(g.ParseChkFile(write_fchk(dir, c.first))) << c.second;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.second), std::string::npos) << out;
    if (c.second.rfind("ERROR", 0) != 0) {
      EXPECT_TRUE(std::regex_search(out, std::regex("^ERROR: .*t\\.fchk, line [0-9]+: "))) << out;
    }
  }
}

// Sizes that would give an empty or unaddressable matrix are faults (message,
// false), never the end of the process; each case runs in a child.
TEST(GaussianChkFailures, EmptyArraysAndSizesBelowOne) {
  const std::string small = kSmall;
  std::string no_energy = small;
  const std::string energies = "N=           2\r\n  1.5D-01  -2.00000000E-01\r\n";
  no_energy.replace(no_energy.find(energies), energies.size(), "N=           0\r\n");
  std::string negative = small;  // -2 basis functions: its square would match the 4 values
  negative.replace(negative.find("I                2\r\nAtomic"), 18, "I               -2");
  const std::string no_count = "t\nAlpha MO coefficients                      R   N=           0\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {no_energy, "no value in \"Alpha Orbital Energies\""},
      {negative, "expected a count after \"Number of basis functions\", found \"-2\""},
      {no_count, "\"Alpha MO coefficients\" before a positive number of basis functions"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = write_fchk(dir, c.first);
    const tavro_test::RunResult r = tavro_test::run_in_child([&] {
      qm::Gaussian g;
      std::exit(g.ParseChkFile(path) ? 10 : 11);
    });
    EXPECT_TRUE(r.exited && r.status == 11) << c.second << ": status " << r.status << " " << r.out;
    EXPECT_EQ(r.out.find("ERROR: " + path + ", line "), 0u) << r.out;
    EXPECT_NE(r.out.find(c.second), std::string::npos) << r.out;
  }
}

}  // namespace
