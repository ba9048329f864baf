// Blocks longer than the readers' buffer (8 MiB): the rows that lie whole in
// the buffer are converted together, the line cut by the buffer's end is
// read again after the refill, and a faulty line anywhere is reported with
// its own number, before and after the refill and on the line cut by it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "fchk_layout.h"
#include "gaussian_log_layout.h"
#include "large_calculations.h"
#include "qm/qm_gaussian.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::line_at_byte;
using tavro_test::line_text;
using tavro_test::printed;
using tavro_test::random_calculation;
using tavro_test::same;
using tavro_test::spoil_line;
using tavro_test::start_of_line;
using tavro_test::TempDir;
using tavro_test::with_threads;

constexpr std::size_t kBuffer = std::size_t(8) << 20;

// The first overlap row (a line with a D exponent) from line `number` on
// whose next line is a row too.
int row_from(const std::string& text, int number) {
  while (line_text(text, number).find('D') == std::string::npos ||
         line_text(text, number + 1).find('D') == std::string::npos)
    ++number;
  return number;
}

// Every element against the printed values: the first wrong one named.
void expect_printed(const clib::Matrix& m, const std::vector<double>& values, int n, int threads) {
  ASSERT_EQ(m.get_rows(), n);
  ASSERT_EQ(m.get_cols(), n);
  const double* got = m.get_elem_ptr();
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_TRUE(same(got[i], printed(values[i]))) << threads << " threads, element " << i / n + 1 << ","
                                                  << i % n + 1;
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

// A log holding only the counts and an overlap printout of about 11 MB.
struct OverlapLog {
  static constexpr int kN = 1200;
  TempDir dir;
  qm_layouts::Calculation c = random_calculation(kN);
  std::string path = dir.file("overlap.log");
  std::string text = qm_layouts::gaussian_counts(kN, kN / 3) + qm_layouts::gaussian_overlap(c) +
                     qm_layouts::gaussian_termination();
};

TEST(BufferRefills, OverlapPrintoutLongerThanTheBuffer) {
  OverlapLog f;
  ASSERT_GT(f.text.size(), kBuffer + kBuffer / 4);
  tavro_test::write_file(f.path, f.text);
  for (int threads : {1, 4}) {
    qm::Gaussian g;
    with_threads(threads, [&] { ASSERT_TRUE(g.ParseLogFile(f.path)); });
    ASSERT_TRUE(g._has_ao_overlap);
    expect_printed(g.getAOOverlap(), f.c.overlap, OverlapLog::kN, threads);
  }
}

TEST(BufferRefills, OverlapFaultsNamedWhereverTheyLie) {
  OverlapLog f;
  const int cut = row_from(f.text, line_at_byte(f.text, kBuffer) - 1);  // a row the buffer's end cuts, or the one before
  // Row 11 of the third group (in the first buffer, among groups taken
  // together), the rows around the cut, and a row of the last buffer.
  const int overlap = line_at_byte(f.text, f.text.find("*** Overlap ***"));
  const int third = overlap + 1 + (OverlapLog::kN + 1) + (OverlapLog::kN - 5 + 1) + 1 + 10;
  ASSERT_EQ(std::atoi(line_text(f.text, third).c_str()), 21);
  const std::string bad_value = "expected an overlap value, found \"-?Q\\.[0-9]+e[-+][0-9]+\"";
  const std::vector<int> spoiled = {third, cut, cut + 1, cut + 2, row_from(f.text, line_at_byte(f.text, f.text.size() - 5000))};
  for (const int line : spoiled) {
    std::string text = f.text;
    spoil_line(text, line);
    tavro_test::write_file(f.path, text);
    for (int threads : {1, 4}) {
      qm::Gaussian g;
      with_threads(threads, [&] { expect_fault([&] { return g.ParseLogFile(f.path); }, f.path, line, bad_value); });
      EXPECT_FALSE(g._has_ao_overlap);
      EXPECT_EQ(g.getAOOverlap().get_rows(), 1) << line;
    }
  }
  // Two faults: the earlier one is named. A row left out: the line of the
  // row that follows, named by its number.
  std::string two = f.text;
  spoil_line(two, cut + 200);
  spoil_line(two, third);
  std::string missing = f.text;
  const std::size_t row = start_of_line(missing, cut + 1);
  ASSERT_EQ(cut + 1, row_from(f.text, cut + 1));
  const int row_number = std::atoi(missing.c_str() + row);
  missing.erase(row, missing.find('\n', row) + 1 - row);
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {two, third, bad_value},
      {missing, cut + 1,
       "row " + std::to_string(row_number + 1) + " where row " + std::to_string(row_number) +
           " of the overlap group belongs"},
  };
  for (const auto& [text, line, what] : cases) {
    tavro_test::write_file(f.path, text);
    for (int threads : {1, 4}) {
      qm::Gaussian g;
      with_threads(threads, [&] { expect_fault([&] { return g.ParseLogFile(f.path); }, f.path, line, what); });
    }
  }
}

// A checkpoint whose coefficient array of about 18 MB spans two refills.
TEST(BufferRefills, CheckpointArrayLongerThanTheBuffer) {
  constexpr int kN = 1100;
  TempDir dir;
  const qm_layouts::Calculation c = random_calculation(kN);
  const std::string path = dir.file("large.fchk");
  qm_layouts::write_fchk(path, c, false, 9);
  const std::string text = tavro_test::read_file(path);
  ASSERT_GT(text.size(), 2 * kBuffer);
  for (int threads : {1, 4}) {
    qm::Gaussian g;
    with_threads(threads, [&] { ASSERT_TRUE(g.ParseChkFile(path)); });
    expect_printed(g.getMOCoefficients(), c.coefficients, kN, threads);
  }
  const int cut = line_at_byte(text, kBuffer);
  const std::string what = "expected a number in \"Alpha MO coefficients\", found \"-?Q\\.[0-9]+E[-+][0-9]+\"";
  for (const int line : {cut - 1, cut, cut + 1}) {
    std::string spoiled = text;
    spoil_line(spoiled, line);
    tavro_test::write_file(path, spoiled);
    for (int threads : {1, 4}) {
      qm::Gaussian g;
      with_threads(threads, [&] { expect_fault([&] { return g.ParseChkFile(path); }, path, line, what); });
      EXPECT_FALSE(g._has_mo_coefficients);
    }
  }
}

}  // namespace
