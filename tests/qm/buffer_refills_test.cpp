// Blocks longer than the readers' buffer (8 MiB): the rows that lie whole in
// the buffer are converted together, the line cut by the buffer's end is
// read again after the refill, and a faulty line anywhere is reported with
// its own number, before and after the refill and on the line cut by it.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "calculation.h"
#include "qm/qm_gaussian.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::TempDir;

constexpr std::size_t kBuffer = std::size_t(8) << 20;

vv_fixture::Calculation random_calculation(int n) {
  vv_fixture::Calculation c;
  c.n = n;
  c.alpha_electrons = n / 3;
  const std::size_t m = static_cast<std::size_t>(n);
  std::uint64_t state = 11;
  const auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0;
  };
  c.coefficients.resize(m * m);
  for (double& v : c.coefficients) v = next() * 0.3;
  c.overlap.assign(m * m, 0.0);
  for (std::size_t r = 0; r < m; ++r) {
    c.overlap[r * m + r] = 1.0;
    for (std::size_t k = 0; k < r; ++k) c.overlap[r * m + k] = c.overlap[k * m + r] = next() * 1e-3;
  }
  for (int i = 0; i < n; ++i) c.energies.push_back(-2.0 + 4.0 * i / n);
  return c;
}

// What strtod gives for a value as the files print it (nine digits).
double printed(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.8E", v);
  return std::strtod(text, nullptr);
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class Parse>
void with_threads(int threads, Parse parse) {
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  parse();
  omp_set_num_threads(before);
}

// The number of the line that holds byte `at`, and where that line starts.
int line_at_byte(const std::string& text, std::size_t at) {
  int number = 1;
  for (std::size_t i = 0; i < at; ++i) number += text[i] == '\n';
  return number;
}

std::size_t start_of_line(const std::string& text, int number) {
  std::size_t at = 0;
  for (int i = 1; i < number; ++i) at = text.find('\n', at) + 1;
  return at;
}

std::string line_text(const std::string& text, int number) {
  const std::size_t at = start_of_line(text, number);
  return text.substr(at, text.find('\n', at) - at);
}

// The first overlap row (a line with a D exponent) from line `number` on
// whose next line is a row too.
int row_from(const std::string& text, int number) {
  while (line_text(text, number).find('D') == std::string::npos ||
         line_text(text, number + 1).find('D') == std::string::npos)
    ++number;
  return number;
}

// Makes the first value of line `number` start with a letter.
void spoil_line(std::string& text, int number) {
  const std::size_t at = start_of_line(text, number);
  text[text.find('.', at) - 1] = 'Q';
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
  vv_fixture::Calculation c = random_calculation(kN);
  std::string path = dir.file("overlap.log");
  std::string text = vv_fixture::gaussian_counts(kN, kN / 3) + vv_fixture::gaussian_overlap(c) +
                     vv_fixture::gaussian_termination();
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
  const vv_fixture::Calculation c = random_calculation(kN);
  const std::string path = dir.file("large.fchk");
  vv_fixture::write_fchk(path, c, false, 9);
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
