/*
 * Checks vv::read_batch_list, which reads a group count, then for each group its size and that
 * many entry lines of three file names and two positions. Positions count from 1 and select values
 * from the HOMO and LUMO adjustment lists, which the tests pass as vectors, so no adjustment files
 * are needed. Entries come back as one flat sequence beside the group sizes. Faults are thrown as
 * vv::RunFailure, whose text the last two tests compare in full.
 */
#include "batch_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "run_capture.h"
#include "run_failure.h"
#include "temp_dir.h"

namespace {

using tavro_test::TempDir;
using tavro_test::write_file;

TEST(VvBatchList, GroupsAndEntriesInFileOrder) {
  TempDir dir;
  const std::string path = dir.file("list.txt");
  write_file(path, "2\n1\na.log b.log c.log 1 1\n2\nd.log e.log f.log 1 1\ng h i 1 1\n");
  const vv::BatchList list = vv::read_batch_list(path, {}, {}, false);
  EXPECT_EQ(list.group_count, 2);
  EXPECT_EQ(list.group_sizes, (std::vector<int>{1, 2}));
  // Stops the test here if the size is wrong, since the lines below index the vector.
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[1].dimer, "d.log");
  EXPECT_EQ(list.entries[2].monomer2, "i");
  EXPECT_EQ(list.entries[2].line, 6);
}

TEST(VvBatchList, EmptyGroupsAndNoGroups) {
  TempDir dir;
  write_file(dir.file("a"), "0\n");
  write_file(dir.file("b"), "1\n0\n");
  EXPECT_TRUE(vv::read_batch_list(dir.file("a"), {}, {}, false).entries.empty());
  const vv::BatchList b = vv::read_batch_list(dir.file("b"), {}, {}, false);
  // A group of size 0 still takes its place in group_sizes.
  EXPECT_EQ(b.group_sizes, std::vector<int>{0});
  EXPECT_TRUE(b.entries.empty());
}

TEST(VvBatchList, EntryLineIsTrimmedAndSplitAtBlanksAndTabs) {
  TempDir dir;
  // The sixth word and the carriage return must not disturb the five fields that are used.
  write_file(dir.file("l"), "1\n1\n  /data/d.log\tm1.log   /x/m2.log 2 1 extra \r\n");
  const vv::BatchEntry e = vv::read_batch_list(dir.file("l"), {}, {}, false).entries.at(0);
  EXPECT_EQ(e.dimer, "/data/d.log");
  EXPECT_EQ(e.monomer1, "m1.log");
  EXPECT_EQ(e.monomer2, "/x/m2.log");
  EXPECT_EQ(e.p1, 2);
  EXPECT_EQ(e.p2, 1);
}

TEST(VvBatchList, AdjustmentsLookedUpByPosition) {
  TempDir dir;
  write_file(dir.file("l"), "1\n2\nd m1 m2 2 3\nd m1 m2 +1 3\n");
  // Positions 2 and 3 in {0, -1, 2} give h1 = -1 and h2 = 2. The LUMO list is empty, so l1 and l2
  // stay 0 and the positions are not checked against it.
  const vv::BatchList list = vv::read_batch_list(dir.file("l"), {0, -1, 2}, {}, false);
  const vv::BatchEntry& e = list.entries.at(0);
  EXPECT_EQ(e.h1, -1);
  EXPECT_EQ(e.h2, 2);
  EXPECT_EQ(e.l1, 0);
  EXPECT_EQ(e.l2, 0);
  EXPECT_EQ(list.entries.at(1).p1, 1);
  // The same file with the lists exchanged: positions 2 and 3 in {5, 6, 7} give 6 and 7, and now
  // the HOMO values stay 0.
  const vv::BatchList lumo = vv::read_batch_list(dir.file("l"), {}, {5, 6, 7}, false);
  EXPECT_EQ(lumo.entries.at(0).l1, 6);
  EXPECT_EQ(lumo.entries.at(0).l2, 7);
  EXPECT_EQ(lumo.entries.at(0).h1, 0);
}

TEST(VvBatchList, VerboseNamesTheListFileWithoutDirectory) {
  TempDir dir;
  write_file(dir.file("set.txt"), "0\n");
  testing::internal::CaptureStdout();
  vv::read_batch_list(dir.file("set.txt"), {}, {}, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Treating batch file: set.txt...\n");
}

TEST(VvBatchList, FaultsNameTheFileAndLine) {
  TempDir dir;
  const std::string path = dir.file("l.txt");
  // homo and lumo are the adjustment lists handed to the reader; message is the text expected
  // after "Batch file" and the path.
  struct Case {
    const char* text;
    std::vector<int> homo, lumo;
    std::string message;
  };
  const Case cases[] = {
      {"1\n2\nd m1 m2 1 1\nd m1 m2 1\n",
       {},
       {},
       ", line 4: an entry needs three file names and two positions, found 4 words\n"},
      {"1\n1\n\n",
       {},
       {},
       ", line 3: an entry needs three file names and two positions, found 0 words\n"},
      {"1\n1\nd m1 m2 x 1\n", {}, {}, ", line 3: position 'x' is not an integer\n"},
      {"1\n1\nd m1 m2 1 99999999999\n",
       {},
       {},
       ", line 3: position '99999999999' is not an integer\n"},
      {"1\n1\nd m1 m2 1 4\n",
       {0, 1, 2},
       {},
       ", line 3: position 4 is outside the 3 entries of H_adj.inp\n"},
      {"1\n1\nd m1 m2 0 1\n",
       {},
       {7},
       ", line 3: position 0 is outside the 1 entries of L_adj.inp\n"},
      {"1\n1\nd m1 m2 1x 1\n", {}, {}, ", line 3: position '1x' is not an integer\n"},
      {"-2\n", {}, {}, ", line 1: the group count must be an integer of 0 or more, found '-2'\n"},
      {"two\n", {}, {}, ", line 1: the group count must be an integer of 0 or more, found 'two'\n"},
      {"1\n-1\n", {}, {}, ", line 2: a group size must be an integer of 0 or more, found '-1'\n"},
      {"1\n1 entry\nd m1 m2 1 1\n", {}, {},
       ", line 2: a group size must be an integer of 0 or more, found '1 entry'\n"},
      {"\x7f" "ELF\x02\x01\n", {}, {}, ", line 1: the group count must be an integer of 0 or more, found '?ELF?" "?'\n"},
      {"2\n1\nd m1 m2 1 1\n", {}, {}, " ends before line 4 (a group size)\n"},
      {"1\n3\nd m1 m2 1 1\n", {}, {}, " ends before line 4 (an entry line)\n"},
      {"", {}, {}, " ends before line 1 (the group count)\n"},
  };
  for (const Case& c : cases) {
    write_file(path, c.text);
    try {
      vv::read_batch_list(path, c.homo, c.lumo, false);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const vv::RunFailure& f) {
      EXPECT_EQ(f.message(), "Batch file " + path + c.message) << c.text;
      EXPECT_EQ(f.status(), 1);
    }
  }
}

TEST(VvBatchList, UnreadableListFile) {
  TempDir dir;
  // Neither a pipe without a writer nor /dev/zero ever delivers an end of file, so both must be
  // refused by their type instead of being read through.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no/such/list.txt", "Failed to open batch input file no/such/list.txt\n"},
      {dir.file("fifo"), "Batch input file " + dir.file("fifo") + " is not a regular file\n"},
      {"/dev/zero", "Batch input file /dev/zero is not a regular file\n"},
  };
  for (const auto& [path, message] : cases) {
    try {
      vv::read_batch_list(path, {}, {}, false);
      ADD_FAILURE() << path;
    } catch (const vv::RunFailure& f) {
      EXPECT_EQ(f.message(), message);
    }
  }
}

}  // namespace
