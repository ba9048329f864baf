#include <gtest/gtest.h>

#include "adjustment_lists.h"
#include "run_capture.h"
#include "run_failure.h"
#include "temp_dir.h"

namespace {

using tavro_test::TempDir;
using tavro_test::write_file;

struct Read {
  std::vector<int> values;
  std::string echo;
};

Read read(const std::string& path, bool verbose) {
  testing::internal::CaptureStdout();
  Read r;
  r.values = vv::read_adjustment_list(path, "HOMO", verbose);
  r.echo = testing::internal::GetCapturedStdout();
  return r;
}

TEST(VvAdjustmentList, ValuesAndEcho) {
  TempDir dir;
  struct Case {
    const char* text;
    std::vector<int> values;
    const char* echo;
  };
  const Case cases[] = {
      {"0\n", {}, "\n"},
      {"-3\n5\n", {}, "\n"},
      {"2\n1\n-1\n", {1, -1}, " 1 -1\n"},
      {"2 values\n  +4abc\nnone\n9\n", {4, 0}, " 4 0\n"},  // lines after the count are not read
      {"1\r\n-2\r\n", {-2}, " -2\n"},
  };
  for (const Case& c : cases) {
    write_file(dir.file("H_adj.inp"), c.text);
    const Read r = read(dir.file("H_adj.inp"), false);
    EXPECT_EQ(r.values, c.values) << c.text;
    EXPECT_EQ(r.echo, c.echo) << c.text;
  }
}

TEST(VvAdjustmentList, VerboseHeading) {
  TempDir dir;
  write_file(dir.file("L_adj.inp"), "1\n3\n");
  tavro_test::ScopedChdir in_dir(dir.path());
  testing::internal::CaptureStdout();
  const std::vector<int> v = vv::read_adjustment_list("L_adj.inp", "LUMO", true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Reading LUMO adjustment file L_adj.inp...\n  3\n");
  EXPECT_EQ(v, std::vector<int>{3});
}

TEST(VvAdjustmentList, AbsentFileIsAnEmptyList) {
  TempDir dir;
  const Read r = read(dir.file("H_adj.inp"), true);
  EXPECT_TRUE(r.values.empty());
  EXPECT_EQ(r.echo, "");
}

TEST(VvAdjustmentList, FewerValuesThanTheCountIsRefused) {
  TempDir dir;
  write_file(dir.file("H_adj.inp"), "3\n1\n2\n");
  testing::internal::CaptureStdout();
  try {
    vv::read_adjustment_list(dir.file("H_adj.inp"), "HOMO", false);
    ADD_FAILURE() << "no failure";
  } catch (const vv::RunFailure& f) {
    EXPECT_EQ(f.message(), "Adjustment file " + dir.file("H_adj.inp") +
                               " holds 2 values, its count on line 1 announces 3\n");
    EXPECT_EQ(f.status(), 1);
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
