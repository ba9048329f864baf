/*
 * Writes small position files into a temporary folder, reads them back through PositionFile and
 * compares the records or the exact error text. Good input goes through read_all, which drains the
 * reader; malformed input goes through read_error, which calls read_all and keeps the part of the
 * message after the path. Files that must be refused at opening are tested on the constructor
 * alone, before any record is asked for.
 */
#include "position_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::TempDir;
using tavro_test::write_file;

// Calls next until it returns false, reusing one record object; push_back stores a copy, so later
// reads do not alter earlier entries. The reader's own count must agree with the number of records
// it handed out.
std::vector<PositionRecord> read_all(const std::string& path) {
  PositionFile file(path);
  std::vector<PositionRecord> records;
  PositionRecord r;
  while (file.next(r)) records.push_back(r);
  EXPECT_EQ(file.records(), records.size());
  return records;
}

// The temporary path differs from run to run, so the head naming the file is checked here and cut
// off, and the cases can compare the rest exactly. Text that reads without an error gives "(no
// error)", which lets a case expect success in the same table.
std::string read_error(const std::string& text) {
  TempDir dir;
  write_file(dir.file("p.pos"), text);
  try {
    read_all(dir.file("p.pos"));
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    const std::string head = "position file " + dir.file("p.pos");
    EXPECT_EQ(message.rfind(head, 0), 0u) << message;
    return message.substr(head.size());
  }
  return "(no error)";
}

TEST(PositionFile, RecordsMaySpanLinesAndTheLastNeedsNoLineBreak) {
  TempDir dir;
  // Covers tabs, a carriage return before the line break, a leading plus sign and both exponent
  // letters. Records are delimited by counting 13 words, not by lines.
  write_file(dir.file("p.pos"),
             "eth 1 2 3\n  1 0 0  0 1 0\n0 0 1\n"
             "eth\t+1.5 -2e-1 0.25 0 1 0 -1 0 0 0 0 1\r\n"
             "pen 1E2 2 3 4 5 6 7 8 9 10 11 12");
  const std::vector<PositionRecord> r = read_all(dir.file("p.pos"));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].name, "eth");
  EXPECT_EQ(r[0].translation, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(r[0].rows[2], (std::array<double, 3>{0, 0, 1}));
  EXPECT_EQ(r[1].translation, (std::array<double, 3>{1.5, -0.2, 0.25}));
  EXPECT_EQ(r[1].rows[1], (std::array<double, 3>{-1, 0, 0}));
  EXPECT_EQ(r[2].name, "pen");
  EXPECT_EQ(r[2].translation[0], 100.0);
  EXPECT_EQ(r[2].rows[2], (std::array<double, 3>{10, 11, 12}));
}

// Words cut by the reader's buffer boundaries, a name longer than the
// buffer, and many records read back exactly.
TEST(PositionFile, LongFilesAndLongWordsReadBackExactly) {
  TempDir dir;
  std::string text;
  const std::string long_name(200000, 'n');
  text += long_name + " 0 0 0 1 0 0 0 1 0 0 0 1\n";
  for (int k = 0; k < 20000; ++k) {
    text += "t" + std::to_string(k);
    // The twelve numbers are k/1000 + m for m from 0 to 11, printed with six decimals: three of
    // translation, then nine of the rows.
    for (int m = 0; m < 12; ++m) text += " " + std::to_string(k * 0.001 + m);
    text += "\n";
  }
  write_file(dir.file("p.pos"), text);
  const std::vector<PositionRecord> r = read_all(dir.file("p.pos"));
  ASSERT_EQ(r.size(), 20001u);
  EXPECT_EQ(r[0].name, long_name);
  for (int k = 0; k < 20000; ++k) {
    ASSERT_EQ(r[k + 1].name, "t" + std::to_string(k));
    // The last word of the record, m = 11, so a word lost or split anywhere before it would show.
    // The expected value is parsed from the same printed text, which makes exact equality the
    // right test: k = 1234 gives "12.234000" on both sides.
    ASSERT_EQ(r[k + 1].rows[2][2], std::stod(std::to_string(k * 0.001 + 11))) << k;
  }
}

TEST(PositionFile, MalformedAndIncompleteRecordsNameRecordAndLine) {
  const std::string good = "a 0 0 0 1 0 0 0 1 0 0 0 1\n";
  const struct {
    std::string text, message;
  } cases[] = {
      {good + "b 1 2 3\n4 5 6\n", ", record 2 (line 3): the file ends inside the record (7 of 13 words)"},
      {good + "b", ", record 2 (line 2): the file ends inside the record (1 of 13 words)"},
      {good + good + "c 1 2 x 4 5 6 7 8 9 1 2 3\n", ", record 3 (line 3): \"x\" is not a number (translation)"},
      {"a 0 0 0 1 0 0\n0 1 0 0 0 1.5x\n", ", record 1 (line 2): \"1.5x\" is not a number (orientation row 3)"},
      {"a 0 0 0 nan 0 0 0 1 0 0 0 1\n", ", record 1 (line 1): \"nan\" is not a number (orientation row 1)"},
      {"a 0 0 0 1 0 0 inf 1 0 0 0 1\n", ", record 1 (line 1): \"inf\" is not a number (orientation row 2)"},
      {"a 0 0 0 1 0 0 0 1 0 0 0 1e999\n", ", record 1 (line 1): \"1e999\" is not a number (orientation row 3)"},
      {"a 0 0 0 1 0 0 0 1 0 0 1e-400 1\n", ", record 1 (line 1): \"1e-400\" is not a number (orientation row 3)"},
      {"a 0 0 0 1 0 0 0 1 0 0 0 +-1\n", ", record 1 (line 1): \"+-1\" is not a number (orientation row 3)"},
      // Finite in Angstrom, beyond a double once placed in bohr; rows are
      // directions and take any finite value.
      {"a 0 -1e308 0 1 0 0 0 1 0 0 0 1\n",
       ", record 1 (line 1): \"-1e308\" Angstrom is beyond the range of a double in bohr (translation)"},
      {"a 9e307 0 0 1e308 0 0 0 1 0 0 0 1\n", "(no error)"},
      // Control bytes are shown, so that a NUL does not cut the message.
      {good + std::string("b 1 2\0\x7fx 4", 10),
       ", record 2 (line 2): \"2\\x00\\x7fx\" is not a number (translation)"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

TEST(PositionFile, AFileThatCannotBeOpenedIsNamed) {
  TempDir dir;
  try {
    PositionFile file(dir.file("missing.pos"));
    FAIL() << "opened a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot open position file " + dir.file("missing.pos") + ": No such file or directory");
  }
  // Neither a device nor a FIFO is read: /dev/zero never ends and a FIFO
  // without a writer would block at its opening.
  ASSERT_EQ(mkfifo(dir.file("fifo.pos").c_str(), 0600), 0);
  // The folder itself is the third path, as a directory is no regular file either.
  for (const std::string& path : {std::string("/dev/zero"), dir.file("fifo.pos"), dir.path()}) {
    try {
      PositionFile file(path);
      // ADD_FAILURE records the failure and lets the loop go on to the other paths, where FAIL
      // would leave the test.
      ADD_FAILURE() << "read " << path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "position file " + path + " is not a regular file");
    }
  }
  // An empty file has no record; the program decides what that means.
  write_file(dir.file("empty.pos"), " \n\t\n");
  // Blank space alone ends the reading without an error, unlike a file that stops after a record's
  // first word.
  EXPECT_TRUE(read_all(dir.file("empty.pos")).empty());
}

}  // namespace
