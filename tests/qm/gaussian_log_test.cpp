// Gaussian log reader: real logs of three program versions, logs written in
// Gaussian's layout from known numbers, and the failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "fchk_layout.h"
#include "gaussian_log_layout.h"
#include "qm/qm_gaussian.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::TempDir;
using tavro_test::write_file;
using qm_layouts::Calculation;
using qm_layouts::gaussian_counts;
using qm_layouts::gaussian_listing;
using qm_layouts::gaussian_mo_block;
using qm_layouts::gaussian_overlap;

const std::string kData = std::string(TAVRO_TEST_DATA_DIR) + "/qm/";
const std::string kEnd = qm_layouts::gaussian_termination();

// An archive entry with Cartesian atoms "label,0,x,y,z" and the results
// section, wrapped at 70 characters as Gaussian does (numbers may break
// across lines), followed by the empty line that ends it.
std::string archive(const std::vector<std::string>& atoms, const std::string& results) {
  std::string text = "1\\1\\GINC-NODE\\SP\\RHF\\6-31G\\C2H4\\USER\\01-Jan-2020\\0\\\\#P HF/6-31G\\\\test\\\\0,1";
  for (const std::string& atom : atoms) text += "\\" + atom;
  text += "\\\\Version=ES64L-G16RevA.03\\" + results + "\\\\@";
  std::string wrapped;
  for (std::size_t i = 0; i < text.size(); i += 70) wrapped += " " + text.substr(i, 70) + "\n";
  return wrapped + "\n";
}

std::string write_log(const TempDir& dir, const std::string& text, const std::string& name = "t.log") {
  write_file(dir.file(name), text);
  return dir.file(name);
}

double S(qm::Gaussian& g, int r, int c) { return g.getAOOverlap().get_elem(r, c); }

// ---------------------------------------------------------------- real logs

struct RealLog {
  const char* log;
  int basis;
  int alpha;
  double hf;  // archive energy, hartree
  std::size_t atoms;
  double s21;  // printed overlap (2, 1)
};

class RealLogs : public ::testing::TestWithParam<RealLog> {};

TEST_P(RealLogs, CountsOverlapAndArchive) {
  const RealLog& p = GetParam();
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(kData + p.log));
  EXPECT_EQ(g._basis_set_size, p.basis);
  EXPECT_EQ(g._alpha_electrons, p.alpha);
  EXPECT_EQ(g.getHOMO(), p.alpha);  // closed shell: HOMO = alpha electrons
  EXPECT_EQ(g._occupied_levels + g._unoccupied_levels, p.basis);
  EXPECT_TRUE(g._has_ao_overlap);
  EXPECT_FALSE(g._has_mo_coefficients);  // no "Alpha MOs:" block in these logs
  EXPECT_EQ(g._number_of_levels, 0u);

  ASSERT_EQ(g.getAOOverlap().get_rows(), p.basis);
  ASSERT_EQ(g.getAOOverlap().get_cols(), p.basis);
  EXPECT_DOUBLE_EQ(S(g, 2, 1), p.s21);
  for (int i = 1; i <= p.basis; ++i) {
    EXPECT_NEAR(S(g, i, i), 1.0, 5e-7) << i;  // normalised AOs, printed to 6 digits
    for (int j = 1; j < i; ++j) ASSERT_EQ(S(g, i, j), S(g, j, i)) << i << "," << j;
  }

  EXPECT_TRUE(g._has_qm_energy);
  EXPECT_DOUBLE_EQ(g._qm_energy, p.hf * 27.21138386);
  EXPECT_EQ(g.getQMAtoms().size(), p.atoms);
}

INSTANTIATE_TEST_SUITE_P(Versions, RealLogs,
                         ::testing::Values(RealLog{"gaussian09/dvb_sp.out", 60, 35, -382.3082666, 0, 0.248362},
                                           RealLog{"gaussian16/dvb_sp.out", 60, 35, -382.3082666, 20, 0.248362},
                                           RealLog{"gaussian03_cda/BH3CO-sp.log", 51, 11, -139.142411, 6, 0.222815}));

// C^T S C = 1 with the checkpoint's coefficients and the log's overlap of the
// same job. The overlap is printed to six decimals (error <= 5e-7 per
// element), which bounds each element of the product by
// 5e-7 * sum |C(a,i)| * sum |C(b,j)|.
class LogAndCheckpoint : public ::testing::TestWithParam<const char*> {};

TEST_P(LogAndCheckpoint, CoefficientsAreOrthonormalInTheLogOverlap) {
  const std::string job = kData + GetParam();
  qm::Gaussian log, chk;
  ASSERT_TRUE(log.ParseLogFile(job + ".out"));
  ASSERT_TRUE(chk.ParseChkFile(job + ".fchk"));
  const int n = log._basis_set_size;
  ASSERT_EQ(chk._basis_set_size, n);
  const clib::Matrix& s = log.getAOOverlap();
  const clib::Matrix& c = chk.getMOCoefficients();
  std::vector<double> sc(static_cast<std::size_t>(n) * n);  // S C, (a, j)
  for (int a = 1; a <= n; ++a)
    for (int j = 1; j <= n; ++j) {
      double v = 0;
      for (int b = 1; b <= n; ++b) v += s.get_elem(a, b) * c.get_elem(b, j);
      sc[(a - 1) * n + (j - 1)] = v;
    }
  std::vector<double> abs_sum(n, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int a = 1; a <= n; ++a) abs_sum[i - 1] += std::fabs(c.get_elem(a, i));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double v = 0;
      for (int a = 1; a <= n; ++a) v += c.get_elem(a, i) * sc[(a - 1) * n + (j - 1)];
      ASSERT_NEAR(v, i == j ? 1.0 : 0.0, 5e-7 * abs_sum[i - 1] * abs_sum[j - 1] + 1e-12) << i << "," << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, LogAndCheckpoint, ::testing::Values("gaussian09/dvb_sp", "gaussian16/dvb_sp"));

// The ethylene dimer's real orbitals (52 basis functions: eleven column
// groups, the last of two) written in Gaussian's layout with all their
// digits and read back exactly; the checkpoint reader gives the same.
TEST(GaussianLogBlocks, EthyleneDimerWrittenInGaussianLayout) {
  const std::string fchk = std::string(TAVRO_TEST_DATA_DIR) + "/ethylene-dimer/with-overlap/cofacial_dimer.fchk";
  const Calculation c = qm_layouts::read_fchk_with_overlap(fchk);
  const int n = 52;
  ASSERT_EQ(c.n, n);
  ASSERT_EQ(c.alpha_electrons, 16);
  qm::Gaussian chk;
  ASSERT_TRUE(chk.ParseChkFile(fchk));

  TempDir dir;
  const std::string path = write_log(dir, gaussian_counts(n, 16) + gaussian_overlap(c, 17) + gaussian_listing(c) +
                                              gaussian_mo_block(c, 17) + archive({"C,0,0.,0.,0."}, "HF=-156.0") +
                                              kEnd);
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(path));
  EXPECT_EQ(g._number_of_levels, static_cast<std::uint64_t>(n));
  EXPECT_EQ(g.getHOMO(), 16);
  const std::size_t m = static_cast<std::size_t>(n);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(g.getMOEnergies().get_elem(1, i), c.energies[i - 1]) << i;
    EXPECT_EQ(chk.getMOEnergies().get_elem(1, i), c.energies[i - 1]) << i;
    for (int a = 1; a <= n; ++a) {
      const std::size_t at = (a - 1) * m + (i - 1);
      ASSERT_EQ(g.getMOCoefficients().get_elem(a, i), c.coefficients[at]) << a << "," << i;
      ASSERT_EQ(chk.getMOCoefficients().get_elem(a, i), c.coefficients[at]) << a << "," << i;
      ASSERT_EQ(S(g, a, i), c.overlap[at]) << a << "," << i;
    }
  }
}

TEST(GaussianLogArchive, CartesianAtomsInReadingOrder) {
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(kData + "gaussian03_cda/BH3CO-sp.log"));
  const std::vector<qm::QMAtom*> atoms = g.getQMAtoms();
  ASSERT_EQ(atoms.size(), 6u);
  EXPECT_EQ(atoms[0]->label, "B");
  EXPECT_DOUBLE_EQ(atoms[0]->x, 0.064567);
  EXPECT_DOUBLE_EQ(atoms[0]->z, 0.013639);
  EXPECT_DOUBLE_EQ(atoms[1]->y, -0.023173);  // the number wraps across two archive lines
  EXPECT_EQ(atoms[5]->label, "O");
  EXPECT_DOUBLE_EQ(atoms[5]->z, -0.640747);
  EXPECT_EQ(atoms[5]->charge, 0.0);
}

TEST(GaussianLogMasses, MassLinesAfterTheAtomCount) {
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(kData + "gaussian09/dvb_sp.out"));
  EXPECT_EQ(g._number_of_atoms, 20);
  ASSERT_EQ(g._atomic_weights.size(), 20u);  // two AtmWgt lines of 10
  EXPECT_TRUE(g._has_atomic_weights);
  EXPECT_DOUBLE_EQ(g._atomic_weights[5], 1.0078250);
  EXPECT_DOUBLE_EQ(g._atomic_weights[19], 1.0078250);
}

// ------------------------------------------------------------ completeness

struct Ending {
  const char* name;
  std::string text;
  bool complete;
};

TEST(GaussianLogCompleteness, LastNonBlankLine) {
  const std::string t = "Normal termination of Gaussian 16";
  const std::vector<Ending> cases = {
      {"blank lines, blanks and tabs after", "x\n " + t + "\n\n  \t\n\n", true},
      {"only line, with line end", t + "\n", true},
      {"only line, no line end", t, true},
      {"CRLF ending at the line", "x\r\n" + t + "\r\n", true},
      {"CRLF with empty lines after", "x\r\n" + t + "\r\n\r\n\r\n", true},
      {"text after the termination line", t + "\nLink1:  Proceeding\n", false},
      {"one character after without line end is not seen", t + "\nX", true},
      {"empty file", "", false},
      {"blanks and line ends only", " \n\t\n \n", false},
      {"single byte", "N", false},
  };
  TempDir dir;
  for (const Ending& c : cases) {
    qm::Gaussian g;
    const std::string path = write_log(dir, c.text);
    EXPECT_EQ(g.CheckLogFile(path), c.complete) << c.name;
    EXPECT_EQ(g.ParseLogFile(path), c.complete) << c.name;
  }
}

// The test reads only the tail of the file: the last line may start, and the
// trailing blanks may reach, far before it.
TEST(GaussianLogCompleteness, LongTailsAreFollowed) {
  TempDir dir;
  qm::Gaussian g;
  const std::string filler(300000, 'x');
  EXPECT_TRUE(g.CheckLogFile(write_log(dir, filler + "\n" + std::string(200000, ' ') + "Normal termination of Gaussian 09\n")));
  EXPECT_TRUE(g.CheckLogFile(write_log(dir, "Normal termination of Gaussian 09\n" + std::string(300000, '\n'))));
  EXPECT_FALSE(g.CheckLogFile(write_log(dir, "Normal termination of Gaussian 09\n" + filler + "\n")));
}

TEST(GaussianLogCompleteness, MissingAndIncompleteFilesAreReported) {
  TempDir dir;
  const std::string missing = dir.file("none.log");
  testing::internal::CaptureStdout();
  qm::Gaussian quiet;
  EXPECT_FALSE(quiet.ParseLogFile(missing));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFailed to open GAUSSIAN log file: " + missing + "\n");
  EXPECT_EQ(quiet._log_file_name, missing);

  const std::string cut = write_log(dir, gaussian_counts(7, 3) + " SCF Done\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(quiet.ParseLogFile(cut));
  // Said also when quiet: the caller's message gives no reason.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GAUSSIAN: " + cut + " is incomplete\n");
  EXPECT_FALSE(quiet._has_basis_set_size);                // nothing read

  qm::Gaussian verbose(true);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(verbose.ParseLogFile(cut));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Parsing Gaussian log file " + cut + "...\nGAUSSIAN: " + cut + " is incomplete\n");
}

// ------------------------------------------------- blocks from known numbers

double energy7(int i) { return -1.0 + 0.125 * i; }
double coef7(int a, int i) { return a + 0.01 * i; }
double overlap7(int r, int c) { return r == c ? 1.0 : 0.001 * (10 * r + c); }

// n = 7 with three occupied orbitals: two column groups, the second of two
// columns, in both blocks.
Calculation calculation7() {
  Calculation c;
  c.n = 7;
  c.alpha_electrons = 3;
  for (int i = 1; i <= 7; ++i) c.energies.push_back(energy7(i));
  for (int a = 1; a <= 7; ++a)
    for (int i = 1; i <= 7; ++i) {
      c.coefficients.push_back(coef7(a, i));
      c.overlap.push_back(overlap7(std::max(a, i), std::min(a, i)));
    }
  return c;
}

std::string log7() {
  const Calculation c = calculation7();
  return " NAtoms=      2 NQM=       2\n"
         " AtmWgt=  12.0000000\n"
         " AtmWgt=   1.0078250\n"
         " AtmWgt=  99.0000000\n" +
         gaussian_counts(7, 3) + gaussian_overlap(c) + gaussian_listing(c) + gaussian_mo_block(c) + "\n" +
         archive({"C,0,0.,0.,0.6695", "C,0,0.,0.,-0.6695"}, "State=1-AG\\HF=-78.5,-78.4\\RMSD=1.e-9") +
         " Self energy of the charges =  a.u.  -0.0125 a.u.\n" + kEnd;
}

TEST(GaussianLogBlocks, SevenBasisFunctions) {
  TempDir dir;
  qm::Gaussian g;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(g.ParseLogFile(write_log(dir, log7())));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // not verbose: silent

  EXPECT_EQ(g._number_of_levels, 7u);
  EXPECT_TRUE(g._has_mo_energies && g._has_mo_coefficients && g._has_ao_overlap && g._has_homo);
  EXPECT_EQ(g.getHOMO(), 3);
  EXPECT_EQ(g._unoccupied_levels, 4);
  ASSERT_EQ(g.getMOEnergies().get_cols(), 7);
  ASSERT_EQ(g.getMOCoefficients().get_rows(), 7);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_DOUBLE_EQ(g.getMOEnergies().get_elem(1, i), energy7(i));
    for (int a = 1; a <= 7; ++a) EXPECT_DOUBLE_EQ(g.getMOCoefficients().get_elem(a, i), coef7(a, i)) << a << "," << i;
  }
  for (int r = 1; r <= 7; ++r)
    for (int c = 1; c <= 7; ++c) EXPECT_DOUBLE_EQ(S(g, r, c), overlap7(std::max(r, c), std::min(r, c))) << r << "," << c;
  EXPECT_DOUBLE_EQ(S(g, 1, 1), 1.0);  // printed 1.000000D+00

  // The archive value "-78.5,-78.4" reads as its first number.
  EXPECT_DOUBLE_EQ(g._qm_energy, -78.5 * 27.21138386);
  ASSERT_EQ(g.getQMAtoms().size(), 2u);
  EXPECT_DOUBLE_EQ(g.getQMAtoms()[1]->z, -0.6695);
  // The second word after "=" is the self energy.
  EXPECT_TRUE(g._has_self_energy);
  EXPECT_DOUBLE_EQ(g._self_energy, -0.0125 * 27.21138386);
  // Mass lines stop at the atom count.
  EXPECT_EQ(g._atomic_weights, (std::vector<double>{12.0, 1.0078250}));
  EXPECT_EQ(g._number_of_atoms, 2);
}

// The same log with CRLF line ends and an empty line after the termination
// line reads the same.
TEST(GaussianLogBlocks, CrlfLogReadsTheSame) {
  std::string crlf;
  for (char ch : log7() + "\n") crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  TempDir dir;
  qm::Gaussian unix_log, dos_log;
  ASSERT_TRUE(unix_log.ParseLogFile(write_log(dir, log7(), "unix.log")));
  ASSERT_TRUE(dos_log.ParseLogFile(write_log(dir, crlf, "dos.log")));
  EXPECT_EQ(dos_log.getHOMO(), unix_log.getHOMO());
  EXPECT_EQ(dos_log._number_of_levels, unix_log._number_of_levels);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(dos_log.getMOEnergies().get_elem(1, i), unix_log.getMOEnergies().get_elem(1, i));
    for (int a = 1; a <= 7; ++a) {
      EXPECT_EQ(dos_log.getMOCoefficients().get_elem(a, i), unix_log.getMOCoefficients().get_elem(a, i));
      EXPECT_EQ(S(dos_log, a, i), S(unix_log, a, i));
    }
  }
  EXPECT_EQ(dos_log._qm_energy, unix_log._qm_energy);
  EXPECT_EQ(dos_log._self_energy, unix_log._self_energy);
  EXPECT_EQ(dos_log.getQMAtoms().size(), 2u);
}

TEST(GaussianLogBlocks, VerboseProgressLines) {
  TempDir dir;
  qm::Gaussian g(true);
  const Calculation c = calculation7();
  const std::string path = write_log(dir, gaussian_counts(7, 3) + gaussian_overlap(c) + gaussian_listing(c) + kEnd);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(g.ParseLogFile(path));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Parsing Gaussian log file " + path +
                "...\n"
                "  Basis functions: 7\n  Alpha electrons: 3\n"
                "Reading the overlap matrix...\nReading the overlap matrix OK\n@ Line:  *** Kinetic Energy ***\n"
                "Reading Alpha eigenvalues...\n  Occupied levels: 3\n  Unoccupied levels: 4\n"
                "Reading Alpha eigenvalues OK\n"
                "Done Parsing Gaussian log file OK\n\n");
}

TEST(GaussianLogListing, FirstListingCountsAndMergedFieldsThrow) {
  // 2 "occ." lines of 5 and 3 values, 4 "virt." lines.
  const std::string listing =
      " Alpha  occ. eigenvalues --  -10.1 -10.0 -1.0 -0.9 -0.8\n"
      " Alpha  occ. eigenvalues --   -0.7 -0.6 -0.5\n"
      " Alpha virt. eigenvalues --    0.1 0.2 0.3 0.4 0.5\n"
      " Alpha virt. eigenvalues --    0.6 0.7 0.8 0.9 1.0\n"
      " Alpha virt. eigenvalues --    1.1 1.2 1.3 1.4 1.5\n"
      " Alpha virt. eigenvalues --    1.6\n";
  const std::string later = " Alpha  occ. eigenvalues --  -10.1 -10.0\n Alpha virt. eigenvalues --  0.1\n";
  TempDir dir;
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(write_log(dir, gaussian_counts(24, 8) + listing + " Beta\n" + later + kEnd)));
  EXPECT_EQ(g.getHOMO(), 8);
  EXPECT_EQ(g._unoccupied_levels, 16);

  // With 9 alpha electrons the listing holds one value too few: two energies ran together.
  qm::Gaussian merged;
  try {
    merged.ParseLogFile(write_log(dir, gaussian_counts(24, 9) + listing + kEnd));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Gaussian Log file has energy fields merged");
  }
}

TEST(GaussianLogArchive, EntriesAndMalformedLines) {
  TempDir dir;
  const std::string first = archive({"C,0,1.,2.,3.", "H,0,4.,5.,6."}, "HF=-1.0");
  const std::string second = archive({"C,0,7.,8.,9.", "H,0,10.,11.,12."}, "HF=-2.0");
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(write_log(dir, first + second + kEnd)));
  ASSERT_EQ(g.getQMAtoms().size(), 2u);  // the second entry updates in place
  EXPECT_DOUBLE_EQ(g.getQMAtoms()[1]->x, 10.0);
  EXPECT_DOUBLE_EQ(g._qm_energy, -2.0 * 27.21138386);

  // A line with a backslash that starts no archive entry leaves the lines
  // after it to the scan; fields without "=" are passed over; a geometry
  // field of label, extra number and x, y, z.
  qm::Gaussian h;
  const std::string log = " %chk=C:\\jobs\\run.chk\n" + gaussian_counts(7, 3) + "\n" +
                          archive({"O,1,0.5,0.25,0.125"}, "NoValue\\HF=-3.0") + kEnd;
  ASSERT_TRUE(h.ParseLogFile(write_log(dir, log)));
  EXPECT_DOUBLE_EQ(h._qm_energy, -3.0 * 27.21138386);
  ASSERT_EQ(h.getQMAtoms().size(), 1u);
  EXPECT_EQ(h.getQMAtoms()[0]->label, "O");
  EXPECT_DOUBLE_EQ(h.getQMAtoms()[0]->x, 0.5);
  EXPECT_EQ(h._basis_set_size, 7);

  qm::Gaussian none;
  testing::internal::CaptureStdout();
  try {
    none.ParseLogFile(write_log(dir, archive({"C,0,0.,0.,0."}, "MP2=-1.0") + kEnd));
    testing::internal::GetCapturedStdout();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
    EXPECT_STREQ(e.what(), "ERROR No energy in archive");
  }
}

// The lines read after a backslash line that starts no archive entry (up
// to the first empty line, here the end of the file) are scanned again,
// the blocks among them with the rest of the file in view: the same record
// as without that line.
TEST(GaussianLogArchive, BlocksAfterALineWithABackslash) {
  const Calculation c = calculation7();
  const std::string blocks = gaussian_counts(7, 3) + gaussian_overlap(c) + gaussian_listing(c) + gaussian_mo_block(c) + kEnd;
  ASSERT_EQ(blocks.find("\n\n"), std::string::npos);
  TempDir dir;
  qm::Gaussian plain, after;
  ASSERT_TRUE(plain.ParseLogFile(write_log(dir, blocks, "plain.log")));
  ASSERT_TRUE(after.ParseLogFile(write_log(dir, " %chk=C:\\jobs\\run.chk\n" + blocks, "after.log")));
  EXPECT_EQ(after.getHOMO(), 3);
  ASSERT_TRUE(after._has_ao_overlap && after._has_mo_coefficients);
  for (int r = 1; r <= 7; ++r)
    for (int c = 1; c <= 7; ++c) {
      EXPECT_EQ(S(after, r, c), S(plain, r, c)) << r << "," << c;
      EXPECT_EQ(after.getMOCoefficients().get_elem(r, c), plain.getMOCoefficients().get_elem(r, c)) << r << "," << c;
    }
}

TEST(GaussianLogMasses, ThermochemistryTableWhenNoMassLine) {
  const std::string log = " NAtoms=      2 NQM=  2\n"
                          " Some line with NAtoms= 99 inside\n"
                          " - Thermochemistry -\n"
                          " -------------------\n"
                          " Temperature   298.150 Kelvin.  Pressure   1.00000 Atm.\n"
                          " Atom     1 has atomic number  6 and mass  12.00000\n"
                          " Atom     2 has atomic number  1 and mass   1.00783\n" +
                          kEnd;
  TempDir dir;
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(write_log(dir, log)));
  EXPECT_EQ(g._number_of_atoms, 2);
  EXPECT_EQ(g._atomic_weights, (std::vector<double>{12.0, 1.00783}));
  EXPECT_TRUE(g._has_atomic_weights);
}

// A block that does not have its layout: false and a message naming the file
// and line, never a read outside the block's columns.
TEST(GaussianLogBlocks, LayoutFaultsGiveFalse) {
  const Calculation c7 = calculation7();
  const std::string mo = gaussian_mo_block(c7);
  const std::string ov = gaussian_overlap(c7);
  const auto line_at = [](const std::string& text, const std::string& start) {
    const std::size_t begin = text.find("\n" + start) + 1;
    return std::make_pair(begin, text.find('\n', begin) + 1 - begin);
  };
  std::string wide_coefficients = mo;  // coefficient line 3 of the first group with six values
  const auto c3 = line_at(mo, "     3 ");
  wide_coefficients.replace(c3.first, c3.second, "  3  9.0D+00  9.0D+00  9.0D+00  9.0D+00  9.0D+00  9.0D+00\n");
  std::string cut_mo = mo;  // four coefficient lines, then the termination line
  cut_mo.resize(line_at(mo, "     5 ").first);
  std::string wide_row = ov;  // overlap row 2 with six values
  const auto r2 = line_at(ov, "     2 ");
  wide_row.replace(r2.first, r2.second, "     2  1.0D+00  1.0D+00  1.0D+00  1.0D+00  1.0D+00  1.0D+00\n");
  std::string bad_number = ov;
  const auto r3 = line_at(ov, "     3 ");
  bad_number.replace(r3.first, r3.second, "     3   x.xxxxxxD-02   3.200000D-02   1.000000D+00\n");

  // Rows left out of a group, or values left out of a row, would leave
  // zeros in the matrix: the group's rows and each row's values are counted.
  std::string last_row_missing = ov;  // the first group without row 7
  const auto r7 = line_at(ov, "     7 ");
  last_row_missing.erase(r7.first, r7.second);
  std::string inner_row_missing = ov;
  const auto r6 = line_at(ov, "     6 ");
  inner_row_missing.erase(r6.first, r6.second);
  std::string short_row = ov;
  short_row.replace(r3.first, r3.second, "     3   3.100000D-02   1.000000D+00\n");
  std::string short_coefficients = mo;
  short_coefficients.replace(c3.first, c3.second, "  3  9.0D+00  9.0D+00  9.0D+00  9.0D+00\n");
  std::string short_energies = mo;
  const auto e1 = line_at(mo, "     Eigenvalues");
  short_energies.replace(e1.first, e1.second, "  Eigenvalues --  -1.0D+00 -0.5D+00  0.5D+00  1.0D+00\n");
  std::string not_finite = ov;
  not_finite.replace(r3.first, r3.second, "     3   nan   3.200000D-02   1.0D+400\n");

  const std::vector<std::pair<std::string, std::string>> cases = {
      {last_row_missing, "the overlap group from column 1 holds 6 rows, expected 7"},
      {inner_row_missing, "row 7 where row 6 of the overlap group belongs"},
      {short_row, "2 values where the overlap printout needs 3"},
      {short_coefficients, "4 values where the MO block needs 5"},
      {short_energies, "4 energies for the 5 columns of the MO block"},
      {not_finite, "expected an overlap value, found \"nan\""},
      {wide_coefficients, "more values than columns in the MO block \\(5 columns\\)"},
      {cut_mo, "expected an AO number, found \"Normal\""},
      {wide_row, "more values than columns in the overlap printout \\(5 columns\\)"},
      {bad_number, "expected an overlap value, found \"x.xxxxxxe-02\""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    qm::Gaussian g;
    const std::string path = write_log(dir, gaussian_counts(7, 3) + c.first + kEnd);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(g.ParseLogFile(path)) << c.second;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex("ERROR: " + path + ", line [0-9]+: " + c.second + "\n"))) << out;
  }
}

// The four single values end the run: the reader throws the line that names
// the conversion and the reader's source line, for the caller to print.
TEST(GaussianLogSingleValues, InvalidNumberIsThrownWithItsLine) {
  struct Case {
    std::string line;
    std::string word;
    std::string conversion;
  };
  const std::vector<Case> cases = {
      {"   abc alpha electrons    3 beta electrons\n", "abc", "stoi"},
      {"   7x basis functions,\n", "", ""},  // "7x" reads as 7: valid
      {"   seven basis functions,    21 primitive gaussians\n", "seven", "stoi"},
      {" NAtoms= many\n", "many", "stoi"},
      {" Self energy of the charges =  a.u.  -0.0x1\n", "", ""},  // "-0.0x1" reads as -0.0
      {" Self energy of the charges = -1.0 none\n", "none", "stod"},
      {"   99999999999 alpha electrons\n", "99999999999", "stoi"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = write_log(dir, c.line + kEnd);
    qm::Gaussian g;
    if (c.word.empty()) {
      EXPECT_TRUE(g.ParseLogFile(path)) << c.line;
      continue;
    }
    try {
      g.ParseLogFile(path);
      ADD_FAILURE() << "no exception: " << c.line;
    } catch (const qm::InvalidNumber& e) {
      const std::string kind = c.word == "99999999999" ? "Out of range" : "Invalid argument";
      EXPECT_TRUE(std::regex_match(e.what(), std::regex(kind + ": '" + c.word + "' with " + c.conversion +
                                                        " at [0-9]+ in file qm_gaussian")))
          << e.what();
    }
  }
}

// Matrix places and sizes taken from the file are checked before use: a
// number outside the matrix is a layout fault (message with file and line,
// false), never the end of the process. Each case runs in a child so that an
// ending process shows as a failed case.
TEST(GaussianLogBlocks, IndexOutsideTheMatrixIsALayoutFault) {
  const std::string mo_index = "                          1          2\n";
  const std::string energies = "      Eigenvalues --  -0.5D+00  0.5D+00\n";
  const std::string mo_rows = "  1  0.7D+00  0.7D+00\n  2  0.7D+00 -0.7D+00\n";
  const std::string ov_index = "                 1              2\n";
  const std::string ov_rows = "    1  0.1D+01\n    2  0.2D+00  0.1D+01\n";
  const auto mo = [&](const std::string& index, const std::string& rows) {
    return "     Alpha MOs:\n" + index + energies + rows;
  };
  const auto ov = [&](const std::string& index, const std::string& rows) {
    return " *** Overlap ***\n" + index + rows + " *** Kinetic Energy ***\n";
  };
  const std::string counts = gaussian_counts(2, 1);
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {counts + mo("             1          3\n", mo_rows), "MO number 3 outside 1..2"},
      {counts + mo("             0          1\n", mo_rows), "MO number 0 outside 1..2"},
      {counts + mo(mo_index, "  1  0.7D+00  0.7D+00\n  3  0.7D+00 -0.7D+00\n"), "AO number 3 where AO 2 belongs"},
      {counts + ov("        1       3\n", ov_rows), "AO number 3 outside 1..2"},
      {counts + ov(ov_index, "    1  0.1D+01\n   -2  0.2D+00  0.1D+01\n"), "row number -2 outside 1..2"},
      {mo(mo_index, mo_rows), "the MO block comes before a positive number of basis functions \\(0\\)"},
      {gaussian_counts(0, 1) + ov(ov_index, ov_rows),
       "the overlap printout comes before a positive number of basis functions \\(0\\)"},
      {gaussian_counts(46341, 1) + ov(ov_index, ov_rows),
       "46341 basis functions are more than the overlap printout can hold"},
      // A count from a few bytes must not size a matrix of gigabytes.
      {gaussian_counts(10000, 1) + ov(ov_index, ov_rows),
       "the overlap printout of 10000 basis functions is longer than the rest of the file"},
      {gaussian_counts(40000, 1) + mo(mo_index, mo_rows),
       "the MO block of 40000 basis functions is longer than the rest of the file"},
      // Room for its lines, not for the n x n coefficients kept from them.
      {gaussian_counts(30, 1) + mo(mo_index, mo_rows) + std::string(1000, ' ') + "\n",
       "the MO block of 30 basis functions is longer than the rest of the file"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = write_log(dir, c.text + kEnd);
    const tavro_test::RunResult r = tavro_test::run_in_child([&] {
      qm::Gaussian g;
      std::exit(g.ParseLogFile(path) ? 10 : 11);
    });
    EXPECT_TRUE(r.exited && r.status == 11) << c.message << ": status " << r.status << " " << r.out;
    EXPECT_TRUE(std::regex_match(r.out, std::regex("ERROR: " + path + ", line [0-9]+: " + c.message + "\n")))
        << r.out;
  }
}

// Groups that list a column twice, out of order or not at all are read as
// they come: a place no row writes is 0. The same record is read first from
// a whole log, so that its storage holds other values when it is reused.
// A block that ends in a fault leaves no matrix of its size.
TEST(GaussianLogBlocks, PlacesNoRowWritesAreZero) {
  const std::string energies = "      Eigenvalues --  -0.5D+00  0.5D+00\n";
  const auto mo = [&](const std::string& index, const std::string& rows) {
    return "     Alpha MOs:\n" + index + energies + rows;
  };
  const auto ov = [&](const std::string& index, const std::string& rows) {
    return " *** Overlap ***\n" + index + rows + " *** Kinetic Energy ***\n";
  };
  const std::string whole = gaussian_counts(2, 1) +
                            mo("             1          2\n", "  1  0.7D+00  0.6D+00\n  2  0.5D+00 -0.4D+00\n") +
                            ov("        1       2\n", "    1  0.1D+01\n    2  0.2D+00  0.3D+01\n");
  using Rows = std::vector<std::vector<double>>;
  const auto rows_of = [](const clib::Matrix& m) {
    Rows r(static_cast<std::size_t>(m.get_rows()));
    for (int i = 1; i <= m.get_rows(); ++i)
      for (int j = 1; j <= m.get_cols(); ++j) r[static_cast<std::size_t>(i - 1)].push_back(m.get_elem(i, j));
    return r;
  };
  struct Case {
    std::string blocks;
    Rows coefficients, overlap;
  };
  const std::vector<Case> cases = {
      // Column 1 twice: the second values stand, column 2 stays 0.
      {mo("             1          1\n", "  1  0.7D+00  0.6D+00\n  2  0.5D+00 -0.4D+00\n") +
           ov("        1       2\n", "    1  0.1D+01\n    2  0.2D+00  0.3D+01\n"),
       {{0.6, 0.0}, {-0.4, 0.0}}, {{1.0, 0.2}, {0.2, 3.0}}},
      // One column listed: the diagonal place of the other is 0.
      {mo("             1          2\n", "  1  0.7D+00  0.6D+00\n  2  0.5D+00 -0.4D+00\n") +
           ov("        1\n", "    1  0.1D+01\n    2  0.2D+00\n"),
       {{0.7, 0.6}, {0.5, -0.4}}, {{1.0, 0.2}, {0.2, 0.0}}},
      // Decreasing columns: rows from the first column (2) down; row 1 unread.
      {mo("             1          2\n", "  1  0.7D+00  0.6D+00\n  2  0.5D+00 -0.4D+00\n") +
           ov("        2       1\n", "    2  0.5D+01  0.2D+00\n"),
       {{0.7, 0.6}, {0.5, -0.4}}, {{0.0, 0.2}, {0.2, 5.0}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    qm::Gaussian g;
    ASSERT_TRUE(g.ParseLogFile(write_log(dir, whole + kEnd)));
    ASSERT_TRUE(g.ParseLogFile(write_log(dir, gaussian_counts(2, 1) + c.blocks + kEnd))) << c.blocks;
    EXPECT_EQ(rows_of(g._mo_coefficients), c.coefficients) << c.blocks;
    EXPECT_EQ(rows_of(g._ao_overlap), c.overlap) << c.blocks;
  }

  qm::Gaussian cut;
  ASSERT_TRUE(cut.ParseLogFile(write_log(dir, whole + kEnd)));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(cut.ParseLogFile(write_log(
      dir, gaussian_counts(2, 1) + mo("             1          2\n", "  1  0.7D+00  0.6D+00\n  2  0.5D+00\n") + kEnd)));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(cut._mo_coefficients.get_rows(), 1);
  EXPECT_FALSE(cut._has_mo_coefficients);
}

}  // namespace
