/*
 * Compares whole files written to a temporary directory with expected text, or with what
 * clib::output_matrix writes for the same data. Calls that print or end the process go through
 * run_in_child, so their status and output can be examined while the test itself carries on.
 */
#include "clib/tvutil_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clib/clib_utils.h"
#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::read_file;

TEST(TvutilOutputMatrix, SameLayoutAsTheClibWriter) {
  tavro_test::TempDir dir;
  const int n = 5;
  std::vector<std::vector<double>> rows(n, std::vector<double>(n));
  std::vector<double*> ptrs;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) rows[i][j] = -1.5 * i + 0.001 * j;
    // The pointers refer to storage owned by rows, which must not be resized until both writers
    // are done.
    ptrs.push_back(rows[i].data());
  }
  output_matrix(ptrs.data(), n, 2, dir.file("t.dat").c_str());
  clib::output_matrix(ptrs.data(), n, 2, dir.file("c.dat").c_str());
  const std::string text = read_file(dir.file("t.dat"));
  EXPECT_EQ(text, read_file(dir.file("c.dat")));
  // Three blocks (columns 0-1, 2-3, 4), each listing rows 0 to 4.
  EXPECT_EQ(text.find("        " + std::string(12, ' ') + "0" + std::string(12, ' ') + "1\n"), 0u);
  EXPECT_NE(text.find("\n        " + std::string(12, ' ') + "4\n"), std::string::npos);
  // Five columns at two per block make 3 blocks of one header and five rows, 18 lines in all,
  // leaving no room for blank separator lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 * (n + 1));
}

TEST(TvutilOutputVector, LineEndAfterEveryKthValueAndTheLast) {
  tavro_test::TempDir dir;
  double v[6] = {1, 2, 3, 4, 5, -6e-10};
  // Each field is 14 characters wide and a minus sign takes the place of the leading blank, so a
  // negative value directly touches the one before it.
  const std::string f1 = " 1.0000000e+00", f2 = " 2.0000000e+00", f3 = " 3.0000000e+00",
                    f4 = " 4.0000000e+00", f5 = " 5.0000000e+00", f6 = "-6.0000000e-10";
  struct Case {
    int n, k;
    std::string text;
  };
  // When the last value is also a k-th one, as with 6 and 3, only one line end is written. A k of
  // 0 means no breaks before the end.
  const std::vector<Case> cases = {
      {6, 3, f1 + f2 + f3 + "\n" + f4 + f5 + f6 + "\n"},
      {5, 3, f1 + f2 + f3 + "\n" + f4 + f5 + "\n"},
      {2, 0, f1 + f2 + "\n"},
      {0, 3, ""},
      {-1, 0, ""},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file("v" + std::to_string(c.n) + ".dat");
    output_vector(v, c.n, c.k, path.c_str());
    EXPECT_TRUE(tavro_test::file_exists(path));
    EXPECT_EQ(read_file(path), c.text) << "n " << c.n << " k " << c.k;
  }
}

TEST(TvutilOutputVvector, ReportsSizesAndWritesColumnsSideBySide) {
  tavro_test::TempDir dir;
  const std::string path = dir.file("vv.dat");
  // The first column sets the row count, so the extra 99 in the second is left out.
  const auto r = tavro_test::run_in_child([&] {
    output_vvector({{1, 2, 3, 4}, {5, 6, 7, 8, 99}, {-1, -2, -3, -4}}, path.c_str());
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ncols = 3\nnrows = 4\n");
  char line[128];
  std::string expected;
  for (int i = 0; i < 4; ++i) {
    std::snprintf(line, sizeof line, " %14.7e %14.7e %14.7e\n", 1.0 + i, 5.0 + i, -1.0 - i);
    expected += line;
  }
  EXPECT_EQ(read_file(path), expected);

  // Reusing the path shows that an empty list still truncates the earlier four-row file.
  const auto none = tavro_test::run_in_child([&] { output_vvector({}, path.c_str()); });
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "ncols = 0\nnrows = 0\n");
  EXPECT_EQ(read_file(path), "");
}

TEST(TvutilOutputVvector, RefusesAColumnShorterThanTheFirst) {
  tavro_test::TempDir dir;
  const std::string path = dir.file("short.dat");
  const auto r = tavro_test::run_in_child([&] { output_vvector({{1, 2, 3}, {1, 2}}, path.c_str()); });
  EXPECT_EQ(r.status, 1);
  // A match at position 0 makes this a starts-with test; the source line number that follows is
  // left unchecked.
  EXPECT_EQ(r.out.rfind("\nERROR  transport : tvutil : line ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" : \nColumn 2 of " + path + " has 2 rows, fewer than the 3 of the first\n"),
            std::string::npos)
      << r.out;
  // The lengths must be checked before the file is opened, or an empty file would be left behind.
  EXPECT_FALSE(tavro_test::file_exists(path));
}

TEST(TvutilWriters, RefuseAFileThatCannotBeCreated) {
  tavro_test::TempDir dir;
  const std::string path = dir.file("missing/out.dat");
  double row[1] = {1.0};
  double* m[1] = {row};
  const std::vector<tavro_test::RunResult> runs = {
      tavro_test::run_in_child([&] { output_matrix(m, 1, 1, path.c_str()); }),
      tavro_test::run_in_child([&] { output_vector(row, 1, 1, path.c_str()); }),
      tavro_test::run_in_child([&] { output_vvector({{1.0}}, path.c_str()); }),
  };
  for (const auto& r : runs) {
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // As the error must come first, output_vvector may not print its sizes before the file is
    // open.
    EXPECT_EQ(r.out.rfind("\nERROR  transport : tvutil : line ", 0), 0u) << r.out;
    const std::string tail = " : \nFailed to create file " + path + "\n";
    // Without this guard a shorter output would wrap the unsigned subtraction and make substr
    // throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  }
}
