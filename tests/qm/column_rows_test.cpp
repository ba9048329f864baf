// Rows of column groups converted together on several threads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "large_calculations.h"
#include "qm/qm_column_rows.h"
#include "qm/qm_text_lines.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using qm::detail::ColumnRows;
using qm::detail::LineReader;
using tavro_test::with_threads;

constexpr int kN = 3000;

// Two groups of all kN rows, columns 1 to 5 with the value `first`, then
// `second`, as lines 1 .. 2 kN of a file.
struct TwoGroups {
  tavro_test::TempDir dir;
  std::string path = dir.file("rows.txt");
  explicit TwoGroups(const std::vector<std::string>& values = {"1.0D+00", "2.0D+00"}) {
    std::string text;
    for (const std::string& value : values)
      for (int r = 1; r <= kN; ++r) {
        text += std::to_string(r);
        for (int c = 0; c < 5; ++c) text += " " + value;
        text += "\n";
      }
    tavro_test::write_file(path, text);
  }
};

// Two groups that list the same columns (a printout repeated): every place
// ends with the later group's value, as when the rows are converted one by
// one, however the rows are shared out over the threads.
TEST(ColumnRows, LaterGroupWinsWhereTwoGroupsListAColumn) {
  TwoGroups f;
  LineReader in(f.path);
  std::vector<double> matrix(static_cast<std::size_t>(kN) * kN, -1.0);
  with_threads(4, [&] {
    ColumnRows rows;
    rows.begin(matrix.data(), kN, "MO block", false);
    for (std::size_t group = 0; group < 2; ++group) {
      rows.new_group({1, 2, 3, 4, 5});
      rows.add(group * kN, kN, 1);
    }
    int line = 0;
    std::string fault;
    EXPECT_TRUE(rows.convert(in.lines(), 0, &line, &fault)) << fault;
  });
  for (int r = 0; r < kN; ++r)
    for (int c = 0; c < 5; ++c) ASSERT_EQ(matrix[static_cast<std::size_t>(r) * kN + c], 2.0) << r + 1 << "," << c + 1;
}

// Faulty rows far apart, in the parts of different threads: the one first
// in the file is named, with its line, whichever thread meets it first. A
// row without the marker fails when the marker is asked for.
TEST(ColumnRows, FirstFaultInFileOrder) {
  TwoGroups f({"1.0D+00", "2.0E+00"});
  std::string text = tavro_test::read_file(f.path);
  tavro_test::spoil_line(text, 5000);
  tavro_test::spoil_line(text, 200);
  tavro_test::write_file(f.path, text);
  LineReader in(f.path);
  std::vector<double> matrix(static_cast<std::size_t>(kN) * kN, 0.0);
  for (const int threads : {1, 4}) {
    with_threads(threads, [&] {
      ColumnRows rows;
      rows.begin(matrix.data(), kN, "MO block", false);
      rows.new_group({1, 2, 3, 4, 5});
      rows.add(0, kN, 1);
      rows.new_group({6, 7, 8, 9, 10});
      rows.add(kN, kN, 1);
      int line = 0;
      std::string fault;
      EXPECT_FALSE(rows.convert(in.lines(), 0, &line, &fault));
      EXPECT_EQ(line, 200) << threads << " threads";
      EXPECT_EQ(fault, "expected a coefficient, found \"Q.0e+00\"");

      rows.new_group({1, 2, 3, 4, 5});
      rows.add(kN, kN - 1000, 1);  // rows 1 .. 2000 of the second group: no D
      EXPECT_FALSE(rows.convert(in.lines(), 'D', &line, &fault));
      EXPECT_EQ(line, kN + 1) << threads << " threads";
    });
  }
}

}  // namespace
