/*
 * Checks how vv::read_adjustment_list turns a text file, a count line followed by one integer per
 * line, into a vector, and what it prints or throws on the way. The tests write their input into a
 * fresh TempDir. Accepted input mostly goes through read(), which pairs the returned values with
 * the captured output, while refused input is passed to the reader directly so that the RunFailure
 * can be compared word for word.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// For input that is accepted: if the reader threw, the capture would stay open, and googletest
// allows one stdout capture at a time.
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
  // The echo puts a space before each value and ends the line even when there are none: count 2
  // with 1 and -1 gives " 1 -1", count 0 a bare newline.
  const Case cases[] = {
      {"0\n", {}, "\n"},
      {"2\n1\n-1\n", {1, -1}, " 1 -1\n"},
      {"2\n  +4 \n\t0\nnone\n", {4, 0}, " 4 0\n"},  // lines after the count are not read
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
  // The heading repeats the path as it was passed, so the test enters the directory and uses the
  // bare name.
  tavro_test::ScopedChdir in_dir(dir.path());
  testing::internal::CaptureStdout();
  const std::vector<int> v = vv::read_adjustment_list("L_adj.inp", "LUMO", true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Reading LUMO adjustment file L_adj.inp...\n  3\n");
  EXPECT_EQ(v, std::vector<int>{3});
}

TEST(VvAdjustmentList, AbsentFileIsAnEmptyList) {
  TempDir dir;
  // Verbose is on, yet not even the heading may appear.
  const Read r = read(dir.file("H_adj.inp"), true);
  EXPECT_TRUE(r.values.empty());
  EXPECT_EQ(r.echo, "");
}

// Words, negative counts, text after a number and binary bytes are refused
// with the file and line, never read as 0 or as leading digits.
TEST(VvAdjustmentList, LinesThatAreNoIntegerAreRefused) {
  TempDir dir;
  const std::string path = dir.file("H_adj.inp");
  // The last text is built with an explicit length of 6 because it holds a NUL byte, which the
  // message shows as '?'. Its literal is split so that the 2 does not join the \0 as an octal
  // escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"-3\n5\n", ", line 1: the count must be an integer of 0 or more, found '-3'"},
      {"2 values\n1\n2\n", ", line 1: the count must be an integer of 0 or more, found '2 values'"},
      {"2\n1\nnone\n", ", line 3: expected an integer adjustment, found 'none'"},
      {"1\n+4abc\n", ", line 2: expected an integer adjustment, found '+4abc'"},
      {"1\n99999999999\n", ", line 2: expected an integer adjustment, found '99999999999'"},
      {std::string("1\n1\0" "2\n", 6), ", line 2: expected an integer adjustment, found '1?2'"},
  };
  for (const auto& [text, message] : cases) {
    write_file(path, text);
    // Catches whatever is echoed before the failure; it is ended after the catch block, so both
    // outcomes close it before the next case.
    testing::internal::CaptureStdout();
    try {
      vv::read_adjustment_list(path, "HOMO", false);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const vv::RunFailure& f) {
      EXPECT_EQ(f.message(), "Adjustment file " + path + message + "\n");
      EXPECT_EQ(f.status(), 1);
    }
    testing::internal::GetCapturedStdout();
  }
  // A plain blocking open of a pipe without a writer waits forever, so a reader that tried it
  // would hang here.
  ASSERT_EQ(::mkfifo(dir.file("L_adj.inp").c_str(), 0600), 0);
  try {
    vv::read_adjustment_list(dir.file("L_adj.inp"), "LUMO", false);
    ADD_FAILURE() << "a pipe accepted";
  } catch (const vv::RunFailure& f) {
    EXPECT_EQ(f.message(), "Adjustment file " + dir.file("L_adj.inp") + " is not a regular file\n");
  }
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
