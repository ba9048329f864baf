// The file module's routines over units and names: lines, column blocks,
// counts, the program's directory, parts of names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/file_module.h"
#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using namespace flib;
using tavro_test::write_file;

// With 100 and 101 connected the answer is 102. Once 100 is closed it is given out again although
// 101 is still open, so the search takes the lowest gap from 100 up and does not count on from its
// last answer.
TEST(FileModule, FreeUnitNumbers) {
  tavro_test::TempDir dir;
  recio::open(100, dir.file("a"));
  recio::open(101, dir.file("b"));
  int fid = 0;
  get_free_fid(fid);
  EXPECT_EQ(fid, 102);
  recio::close(100);
  get_free_fid(fid);
  EXPECT_EQ(fid, 100);
  recio::close(101);
}

TEST(FileModule, ReadLinesIntoBuffers) {
  tavro_test::TempDir dir;
  write_file(dir.file("l.txt"), "first\r\nsecond line is long\nthird\n");
  // One buffer fewer than the three lines asked for, so the call has to grow the vector. The eight
  // characters of the existing buffers set the length of each result: "first" loses its carriage
  // return and gains three blanks, "second line is long" is cut to "second l". A '?' left over
  // would show a buffer that was not padded.
  std::vector<std::string> lines(2, std::string(8, '?'));
  read_lines(dir.file("l.txt"), 3, lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "first   ");
  EXPECT_EQ(lines[1], "second l");
  EXPECT_EQ(lines[2], "third   ");
  EXPECT_FALSE(recio::is_connected(100));  // closed again

  // Asking for a fourth line ends the process with status 2, hence the child. The message names
  // the last record that was read, 3, not the missing one.
  const auto r = tavro_test::run_in_child([&] { read_lines(dir.file("l.txt"), 4, lines); });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("end of file after record 3"), std::string::npos) << r.err;
}

// A 7 x 7 matrix a(i, j) = 10 i + j printed in blocks of five columns.
std::string block_text(bool tc) {
  std::string t;
  // Two blocks: ib = 1 covers columns 1 to 5, and ib = 6 covers 6 and 7, where min cuts ie from 10
  // to 7.
  for (int ib = 1; ib <= 7; ib += 5) {
    const int ie = std::min(7, ib + 4);
    if (tc) t += "\n";
    t += "   columns\n";
    for (int i = 1; i <= 7; ++i) {
      t += std::to_string(i);
      // The exponent letter is D, as Fortran prints doubles, so the reader has to accept "11.0D0"
      // as 11.
      for (int j = ib; j <= ie; ++j) t += " " + std::to_string(10 * i + j) + ".0D0";
      t += "\n";
    }
    if (tc) t += " ---\n";
  }
  return t + "after the matrix\n";
}

TEST(FileModule, ReadBlockData) {
  for (bool tc : {false, true}) {
    tavro_test::TempDir dir;
    write_file(dir.file("m.txt"), block_text(tc));
    recio::open(30, dir.file("m.txt"), recio::OpenSpec::text(recio::OpenStatus::Old));
    std::vector<double> a;
    if (tc)
      read_block_data_tc(30, 7, a, 5);
    else
      read_block_data(30, 7, a, 5);
    // Each block is a heading and seven rows, 2 x 8 = 16 records. The tc form adds an empty line
    // before and a dashed line after each block, which makes 20.
    EXPECT_EQ(recio::records_passed(30), tc ? 20 : 16);
    ASSERT_EQ(a.size(), 49u);
    // Storage is by columns: a(2, 3) = 23 sits at index 1 + 2 * 7 = 15.
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= 7; ++j) EXPECT_EQ(a[(i - 1) + (j - 1) * 7], 10.0 * i + j) << i << "," << j;
    // The unit must be left just past the last block, closing dashes included, so that the caller
    // can read on from there.
    std::string rest;
    recio::read_line(30, rest);
    EXPECT_EQ(rest, "after the matrix");
    recio::close(30);
  }
}

TEST(FileModule, ReadBlockDataFailures) {
  tavro_test::TempDir dir;
  write_file(dir.file("bad.txt"), "head\n1 1.0 x\n");
  // "head" is passed over as the block's heading. In record 2 the row number is item 1 and 1.0 is
  // item 2, so the bad 'x' is item 3.
  const auto r = tavro_test::run_in_child([&] {
    recio::open(31, dir.file("bad.txt"));
    std::vector<double> a;
    read_block_data(31, 2, a, 2);
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("record 2: bad real 'x' for item 3"), std::string::npos) << r.err;
  // The same file with a block width of 0: the error is about the width and not about 'x', so the
  // width is refused before the bad real is met.
  const auto z = tavro_test::run_in_child([&] {
    recio::open(31, dir.file("bad.txt"));
    std::vector<double> a;
    read_block_data(31, 2, a, 0);
  });
  EXPECT_EQ(z.status, 2);
  EXPECT_NE(z.err.find("blocks of 0 columns"), std::string::npos) << z.err;
}

TEST(FileModule, LineCounts) {
  tavro_test::TempDir dir;
  write_file(dir.file("empty"), "");
  write_file(dir.file("three"), "a\nb word\nc\n");
  // No newline ends this file, and its only match is in that unfinished last line, which must
  // still be counted.
  write_file(dir.file("last"), "x\ny\nthe word at the end");
  EXPECT_EQ(num_file_lines(dir.file("empty")), 0);
  EXPECT_EQ(num_file_lines(dir.file("three") + "   "), 3);  // trailing blanks are no part of a name
  EXPECT_EQ(num_file_lines_word(dir.file("last"), "word"), 1);
  EXPECT_EQ(num_file_lines_word(dir.file("three"), "word"), 1);
  // A missing file gives -1 here, while num_file_lines below ends the process with status 1 and
  // writes its message to standard output.
  EXPECT_EQ(num_file_lines_word(dir.file("none"), "word"), -1);
  EXPECT_FALSE(recio::is_connected(100));

  const auto r = tavro_test::run_in_child([&] { num_file_lines(dir.file("none")); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Error in opening file '" + dir.file("none") + "' in function num_file_lines, stop!\n");
}

TEST(FileModule, SearchWordFreeKeepsTheMatchingLine) {
  tavro_test::TempDir dir;
  write_file(dir.file("s"), "alpha\nthe beta line\ngamma\n");
  recio::open(32, dir.file("s"));
  std::string line(20, ' ');
  // The search goes on from the unit's current record and stops after the match. The second call
  // therefore sees only "gamma" and fails, although "beta" occurs earlier in the file.
  EXPECT_TRUE(search_word_free(32, "beta", line));
  EXPECT_EQ(line, "the beta line       ");
  EXPECT_FALSE(search_word_free(32, "beta", line));
  recio::close(32);
}

TEST(FileModule, RecordLength) {
  tavro_test::TempDir dir;
  write_file(dir.file("r"), "x\n");
  EXPECT_GT(num_file_recl(dir.file("r")), 0);
  const auto r = tavro_test::run_in_child([&] { num_file_recl(dir.file("missing")); });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("file not found"), std::string::npos) << r.err;
}

TEST(FileModule, ExeDir) {
  // The buffer keeps its 600 characters, and the part after the path must be blanks, since a
  // remaining '?' would survive trim. The test program has to lie in TEST_BINARY_DIR.
  std::string path(600, '?');
  get_exe_dir(path);
  EXPECT_EQ(path.size(), 600u);
  EXPECT_EQ(trim(path), TEST_BINARY_DIR);
}

TEST(FileModule, NameParts) {
  struct Case {
    std::string (*fn)(const std::string&);
    const char* in;
    const char* want;  // trimmed
  };
  // The last dot decides, even one in a directory name: name_ext turns "dir.d/file" into "d/file".
  // name_main drops the directory first, then cuts at the last dot, so ".profile" leaves nothing.
  // A name without a slash has an empty directory, and so has "/run.inp".
  const Case cases[] = {
      {name_ext, "run.inp", "inp"},       {name_ext, "archive.tar.gz", "gz"},
      {name_ext, "README", ""},           {name_ext, "file.", ""},
      {name_ext, "dir.d/file", "d/file"}, {name_ext, "   run.inp ", "inp"},
      {name_main, "dir/run.inp", "run"},  {name_main, "dir/a.b.c", "a.b"},
      {name_main, ".profile", ""},        {name_main, "plain", "plain"},
      {name_dir, "dir/sub/run.inp", "dir/sub"}, {name_dir, "run.inp", ""},
      {name_dir, "/run.inp", ""},         {name_dir, "  a/b", "a"},
      {name_base, "dir/sub/run.inp", "run.inp"}, {name_base, "dir/", ""},
      {name_base, "run.inp", "run.inp"},  {name_base, "    ", ""},
  };
  for (const Case& c : cases) {
    const std::string got = c.fn(c.in);
    // Results are padded to the length of the argument: "run.inp" gives "inp" and four blanks.
    EXPECT_EQ(got.size(), std::string(c.in).size()) << c.in;
    EXPECT_EQ(trim(got), c.want) << c.in;
  }
}

}  // namespace
