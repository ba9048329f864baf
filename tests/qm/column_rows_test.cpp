// Rows of column groups converted in batches on several threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <vector>

#include "qm/qm_column_rows.h"

namespace {

// Two queued groups that list the same columns (a printout repeated): every
// place ends with the later group's value, as when the rows are converted
// one by one, however the batch is shared out over the threads.
TEST(ColumnRows, LaterGroupWinsWhereTwoGroupsListAColumn) {
  constexpr int kN = 3000;
  std::vector<double> matrix(static_cast<std::size_t>(kN) * kN, -1.0);
  std::vector<std::string> lines;
  for (const char* value : {"1.0D+00", "2.0D+00"})
    for (int r = 1; r <= kN; ++r) {
      std::string line = std::to_string(r);
      for (int c = 0; c < 5; ++c) line += std::string(" ") + value;
      lines.push_back(line);
    }
  const int before = omp_get_max_threads();
  omp_set_num_threads(4);
  qm::detail::ColumnRows rows;
  rows.begin(matrix.data(), kN, "MO block", false);
  const std::vector<int> columns = {1, 2, 3, 4, 5};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % kN == 0) rows.new_group(columns);
    rows.add(lines[i], static_cast<int>(i) + 1, static_cast<int>(i % kN) + 1, false);
  }
  int line = 0;
  std::string fault;
  EXPECT_TRUE(rows.convert(&line, &fault)) << fault;
  omp_set_num_threads(before);
  for (int r = 0; r < kN; ++r)
    for (int c = 0; c < 5; ++c) ASSERT_EQ(matrix[static_cast<std::size_t>(r) * kN + c], 2.0) << r + 1 << "," << c + 1;
}

}  // namespace
