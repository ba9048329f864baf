// The readers on blocks large enough to be converted on several threads,
// and a log large enough to be read in parts: the same numbers as on one
// thread, each the value strtod gives for its printed text, the first
// faulty line reported whatever thread meets it and wherever in the block
// it lies, and the Gaussian log's blocks whose values a caller does not
// want.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "fchk_layout.h"
#include "gaussian_log_layout.h"
#include "large_calculations.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_qchem.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::line_of;
using tavro_test::line_text;
using tavro_test::printed;
using tavro_test::same;
using tavro_test::spoil_line;
using tavro_test::start_of_line;
using tavro_test::TempDir;
using tavro_test::kInTeam;
using tavro_test::with_threads;

constexpr int kN = 230;      // 47 groups of MO columns: ~11000 coefficient lines
constexpr int kDigits = tavro_test::kPrintedDigits;

qm_layouts::Calculation large_calculation() { return tavro_test::random_calculation(kN); }

struct LargeFiles {
  TempDir dir;
  qm_layouts::Calculation c = large_calculation();
  std::string log = dir.file("large.log");
  std::string fchk = dir.file("large.fchk");
  std::string qchem = dir.file("large_qchem.fchk");  // with the packed overlap
  LargeFiles() {
    qm_layouts::write_gaussian_log(log, c, kDigits);
    qm_layouts::write_fchk(fchk, c, false, kDigits);
    qm_layouts::write_fchk(qchem, c, true, kDigits);
  }
};

TEST(GaussianLargeBlocks, SameNumbersOnOneAndOnSeveralThreads) {
  LargeFiles f;
  const std::size_t n = kN;
  for (int threads : {1, 4, kInTeam}) {
    qm::Gaussian log, chk;
    with_threads(threads, [&] {
      ASSERT_TRUE(log.ParseLogFile(f.log));
      ASSERT_TRUE(chk.ParseChkFile(f.fchk));
    });
    ASSERT_EQ(log._number_of_levels, n);
    ASSERT_EQ(chk.getMOCoefficients().get_rows(), kN);
    const double* c_log = log.getMOCoefficients().get_elem_ptr();
    const double* c_chk = chk.getMOCoefficients().get_elem_ptr();
    const double* s = log.getAOOverlap().get_elem_ptr();
    int wrong = 0;
    for (std::size_t i = 0; i < n * n && wrong < 5; ++i) {
      const double c = printed(f.c.coefficients[i]);
      const std::size_t r = i / n, col = i % n;
      const double o = printed(f.c.overlap[std::max(r, col) * n + std::min(r, col)]);
      if (!same(c_log[i], c) || !same(c_chk[i], c) || !same(s[i], o)) {
        ADD_FAILURE() << threads << " threads, element " << r + 1 << "," << col + 1;
        ++wrong;
      }
    }
    for (int i = 1; i <= kN; ++i) EXPECT_TRUE(same(chk.getMOEnergies().get_elem(1, i), printed(f.c.energies[i - 1])));
    EXPECT_EQ(log.getHOMO(), kN / 3);
  }
}

// The Q-Chem checkpoint's coefficients and packed overlap triangle.
TEST(QChemLargeBlocks, SameNumbersOnOneAndOnSeveralThreads) {
  LargeFiles f;
  const std::size_t n = kN;
  for (int threads : {1, 4, kInTeam}) {
    qm::QChem q;
    testing::internal::CaptureStdout();
    with_threads(threads, [&] { EXPECT_TRUE(q.ParseChkFile(f.qchem)); });
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(q._has_ao_overlap && q._has_mo_coefficients);
    const double* c = q.getMOCoefficients().get_elem_ptr();
    const double* s = q.getAOOverlap().get_elem_ptr();
    for (std::size_t i = 0; i < n * n; ++i) {
      const std::size_t r = i / n, col = i % n;
      ASSERT_TRUE(same(c[i], printed(f.c.coefficients[i]))) << threads << " threads, " << r + 1 << "," << col + 1;
      ASSERT_TRUE(same(s[i], printed(f.c.overlap[std::max(r, col) * n + std::min(r, col)])))
          << threads << " threads, " << r + 1 << "," << col + 1;
    }
  }
}

// A caller that does not want the log's coefficients, or its overlap, gets
// everything else as before, the same progress lines, and the skipped
// matrices left as they were, their flags unset.
TEST(GaussianLargeBlocks, BlocksWhoseValuesAreNotWanted) {
  LargeFiles f;
  qm::Gaussian all(true);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(all.ParseLogFile(f.log));
  const std::string all_out = testing::internal::GetCapturedStdout();
  for (const auto& [coefficients, overlap] :
       {std::pair{false, true}, std::pair{false, false}, std::pair{true, false}}) {
    qm::Gaussian g(true);
    g._log_values.mo_coefficients = coefficients;
    g._log_values.overlap = overlap;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(g.ParseLogFile(f.log));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), all_out);
    EXPECT_EQ(g._number_of_levels, all._number_of_levels);
    EXPECT_EQ(g.getHOMO(), all.getHOMO());
    EXPECT_EQ(g._basis_set_size, all._basis_set_size);
    EXPECT_TRUE(g._has_mo_energies);
    EXPECT_EQ(
        std::memcmp(g.getMOEnergies().get_elem_ptr(), all.getMOEnergies().get_elem_ptr(), kN * sizeof(double)), 0);
    EXPECT_EQ(g._has_mo_coefficients, coefficients);
    EXPECT_EQ(g.getMOCoefficients().get_rows(), coefficients ? kN : 1);
    EXPECT_EQ(g._has_ao_overlap, overlap);
    EXPECT_EQ(g.getAOOverlap().get_rows(), overlap ? kN : 1);
    if (overlap) {
      EXPECT_EQ(std::memcmp(g.getAOOverlap().get_elem_ptr(), all.getAOOverlap().get_elem_ptr(),
                            sizeof(double) * kN * kN),
                0);
    }
  }
}

// Two faulty lines far apart in a block converted on several threads: the
// one earlier in the file is reported, with its line number.
TEST(GaussianLargeBlocks, FirstFaultyLineInFileOrder) {
  LargeFiles f;
  std::string log = tavro_test::read_file(f.log);
  const int mo = line_of(log, "Alpha MOs:");
  // Coefficient line 10 of group 15 and line 100 of group 35.
  const int log_first = mo + 15 * (kN + 2) + 2 + 10, log_second = mo + 35 * (kN + 2) + 2 + 100;
  spoil_line(log, log_second);
  spoil_line(log, log_first);
  tavro_test::write_file(f.log, log);
  std::string chk = tavro_test::read_file(f.fchk);
  const int key = line_of(chk, "Alpha MO coefficients");
  const int chk_first = key + 3000, chk_second = key + 9500;
  spoil_line(chk, chk_second);
  spoil_line(chk, chk_first);
  tavro_test::write_file(f.fchk, chk);

  for (int threads : {1, 4, kInTeam}) {
    with_threads(threads, [&] {
      qm::Gaussian log_reader, chk_reader;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(log_reader.ParseLogFile(f.log));
      const std::string log_out = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(std::regex_match(log_out, std::regex("ERROR: " + f.log + ", line " + std::to_string(log_first) +
                                                       ": expected a coefficient, "
                                                       "found \"-?Q\\.[0-9]+e[-+][0-9]+\"\n")))
          << log_out;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(chk_reader.ParseChkFile(f.fchk));
      const std::string chk_out = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(std::regex_match(chk_out, std::regex("ERROR: " + f.fchk + ", line " + std::to_string(chk_first) +
                                                       ": expected a number in \"Alpha MO coefficients\", "
                                                       "found \"-?Q\\.[0-9]+E[-+][0-9]+\"\n")))
          << chk_out;
      EXPECT_FALSE(chk_reader._has_mo_coefficients);
      EXPECT_EQ(chk_reader.getMOCoefficients().get_rows(), 1);  // put back as it was
    });
  }
}

// Checkpoint arrays whose lines do not hold five values each still put every
// value in its place, and a key count that differs from the values on its
// lines is judged by the values.
TEST(GaussianLargeBlocks, CheckpointLinesOfOtherLengths) {
  LargeFiles f;
  std::string text = tavro_test::read_file(f.fchk);
  const std::size_t key = text.find("Alpha MO coefficients");
  // Value line 4001 of the array gives its first value to line 4000: six
  // values and four, in the same order.
  std::size_t at = text.find('\n', key) + 1;
  for (int i = 1; i < 4001; ++i) at = text.find('\n', at) + 1;
  const std::size_t first_end = text.find(' ', text.find_first_not_of(' ', at));
  const std::string moved = text.substr(at, first_end - at);
  text.erase(at, first_end - at);
  text.insert(at - 1, moved);
  const std::string uneven = text;
  // The count one short: the lines still hold n x n values.
  const std::string count = std::to_string(kN * kN);
  text.replace(text.find(count, key), count.size(), std::to_string(kN * kN - 1));
  const std::string miscounted = text;

  tavro_test::write_file(f.fchk, uneven);
  for (int threads : {1, 4, kInTeam}) {
    qm::Gaussian chk;
    with_threads(threads, [&] { ASSERT_TRUE(chk.ParseChkFile(f.fchk)); });
    const double* c = chk.getMOCoefficients().get_elem_ptr();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kN) * kN; ++i)
      ASSERT_TRUE(same(c[i], printed(f.c.coefficients[i]))) << threads << " threads, element " << i;
  }
  // A count that differs from the values on its lines is a fault, also
  // when the lines are as many.
  tavro_test::write_file(f.fchk, miscounted);
  for (int threads : {1, 4, kInTeam}) {
    qm::Gaussian chk;
    testing::internal::CaptureStdout();
    with_threads(threads, [&] { EXPECT_FALSE(chk.ParseChkFile(f.fchk)); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\"Alpha MO coefficients\" states " + std::to_string(kN * kN - 1) + " values, its lines hold " +
                       std::to_string(kN * kN)),
              std::string::npos)
        << out;
    EXPECT_FALSE(chk._has_mo_coefficients);
  }
}

// The reader fails with one line naming `line` and a message matching `what`.
template <class Parse>
void expect_fault(Parse parse, const std::string& path, int line, const std::string& what) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(parse());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_match(out, std::regex("ERROR: " + path + ", line " + std::to_string(line) + ": " + what + "\n")))
      << out;
}

// A log holding only the counts and an overlap printout of about 11 MB:
// read in parts on several threads, its 240 groups converted together.
struct OverlapLog {
  static constexpr int kN = 1200;
  TempDir dir;
  qm_layouts::Calculation c = tavro_test::random_calculation(kN);
  std::string path = dir.file("overlap.log");
  std::string text = qm_layouts::gaussian_counts(kN, kN / 3) + qm_layouts::gaussian_overlap(c) +
                     qm_layouts::gaussian_termination();
  int index_line = line_of(text, "*** Overlap ***") + 1;  // of the first group
  // Line of row `row` of the group whose first column is `column` (1, 6, ...).
  int row_line(int column, int row) const {
    int line = index_line;
    for (int first = 1; first < column; first += 5) line += kN - first + 2;
    return line + 1 + row - column;
  }
};

TEST(GaussianLargeBlocks, OverlapReadInParts) {
  OverlapLog f;
  tavro_test::write_file(f.path, f.text);
  for (int threads : {1, 4}) {
    qm::Gaussian g;
    with_threads(threads, [&] { ASSERT_TRUE(g.ParseLogFile(f.path)); });
    ASSERT_TRUE(g._has_ao_overlap);
    const std::size_t n = OverlapLog::kN;
    const double* s = g.getAOOverlap().get_elem_ptr();
    for (std::size_t i = 0; i < n * n; ++i) {
      const std::size_t r = i / n, col = i % n;
      ASSERT_TRUE(same(s[i], printed(f.c.overlap[std::max(r, col) * n + std::min(r, col)])))
          << threads << " threads, element " << r + 1 << "," << col + 1;
    }
  }
}

// A fault in the first group, a middle one or the last, a row left out or
// two faults: the message names the line it always named, on one thread or
// several, and the record keeps no overlap.
TEST(GaussianLargeBlocks, OverlapFaultsNamedWhereverTheyLie) {
  OverlapLog f;
  constexpr int kN = OverlapLog::kN;
  ASSERT_EQ(std::atoi(line_text(f.text, f.row_line(11, 21)).c_str()), 21);
  ASSERT_EQ(std::atoi(line_text(f.text, f.row_line(kN - 4, kN)).c_str()), kN);
  const std::string bad_value = "expected an overlap value, found \"-?Q\\.[0-9]+e[-+][0-9]+\"";
  const auto spoiled = [&](std::vector<int> lines) {
    std::string text = f.text;
    for (const int line : lines) spoil_line(text, line);
    return text;
  };
  const auto without_line = [&](int line) {
    std::string text = f.text;
    const std::size_t at = start_of_line(text, line);
    text.erase(at, text.find('\n', at) + 1 - at);
    return text;
  };
  const int first = f.row_line(1, 11), middle = f.row_line(601, 900), last = f.row_line(kN - 4, kN - 2);
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {spoiled({first}), first, bad_value},
      {spoiled({middle}), middle, bad_value},
      {spoiled({last}), last, bad_value},
      {spoiled({last, middle, f.row_line(601, 1100)}), middle, bad_value},
      {without_line(middle), middle, "row 901 where row 900 of the overlap group belongs"},
      {without_line(f.row_line(kN - 4, kN)), f.row_line(kN - 4, kN),
       "the overlap group from column 1196 holds 4 rows, expected 5"},
  };
  for (const auto& [text, line, what] : cases) {
    tavro_test::write_file(f.path, text);
    for (int threads : {1, 4}) {
      qm::Gaussian g;
      with_threads(threads, [&] { expect_fault([&] { return g.ParseLogFile(f.path); }, f.path, line, what); });
      EXPECT_FALSE(g._has_ao_overlap);
      EXPECT_EQ(g.getAOOverlap().get_rows(), 1) << line;
    }
  }
  // Values not wanted are not converted: a spoiled one passes, a row left
  // out does not.
  qm::Gaussian g;
  g._log_values.overlap = false;
  tavro_test::write_file(f.path, spoiled({middle}));
  EXPECT_TRUE(g.ParseLogFile(f.path));
  tavro_test::write_file(f.path, without_line(middle));
  expect_fault([&] { return g.ParseLogFile(f.path); }, f.path, middle, "row 901 where row 900 of the overlap group belongs");
}

}  // namespace
