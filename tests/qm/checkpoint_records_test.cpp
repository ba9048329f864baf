// The record pass of the formatted checkpoints: which keys a line matches
// and in what order, where the tests go on after a key that read further
// lines, the lines of numbers that no key can match, and the count faults
// in each reader's words.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qm/qm_checkpoint_records.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using qm::detail::CountFaults;
using qm::detail::LineReader;
using qm::detail::Record;
using qm::detail::RecordKind;
using tavro_test::TempDir;
using tavro_test::write_file;

std::string file_with(const TempDir& dir, const std::string& text) {
  write_file(dir.file("r.fchk"), text);
  return dir.file("r.fchk");
}

// One line may match several keys, tested in the table's order; a rule sees
// every line, value lines too; the keys after an array are tested on its
// last value line ("2x" is the integer 2 and holds the key "x").
TEST(CheckpointRecords, KeysInTableOrderAndAfterAnArray) {
  TempDir dir;
  LineReader in(file_with(dir,
                          "Beta Alpha both I 7\n"
                          "Ints I N= 3\n"
                          "  5 6 2x\n"
                          "1.0E+00 2.0D-01\n"));
  std::vector<std::string> seen;
  int rules = 0;
  qm::detail::read_records(in, CountFaults::kNamingTheKey,
                           {
                               {"Alpha", RecordKind::kCount,
                                [&](Record& r) { seen.push_back("Alpha " + std::to_string(r.count())); }},
                               {nullptr, RecordKind::kRule, [&](Record&) { ++rules; }},
                               {"Beta", RecordKind::kCount,
                                [&](Record& r) { seen.push_back("Beta " + std::to_string(r.count())); }},
                               {"Ints", RecordKind::kIntegers,
                                [&](Record& r) {
                                  std::vector<int> v;
                                  r.integers(&v);
                                  seen.push_back("Ints " + std::to_string(v.size()) + " " + std::to_string(v[2]));
                                }},
                               {"x", RecordKind::kCount,
                                [&](Record& r) { seen.push_back("x " + std::to_string(r.count())); }},
                           });
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha 7", "Beta 7", "Ints 3 2", "x 2"}));
  EXPECT_EQ(rules, 3);  // the value line went to the array, not to the rules
}

// A line of number characters can hold no key that has another character,
// wherever in the line that character stands; a key of number characters
// alone is still looked for in such lines.
TEST(CheckpointRecords, LinesOfNumbersAndKeysAmongThem) {
  const std::string numbers = " -1.23456789E+00  9.87654321D-01  1.0e+00 +4.5 \t6.";
  std::string text;
  for (std::size_t at = 0; at <= numbers.size(); ++at) text += numbers.substr(0, at) + "Q" + numbers.substr(at) + "\n";
  text += numbers + "\n" + numbers + "  1 2 7\n";
  TempDir dir;
  const std::string path = file_with(dir, text);
  int q = 0, lines = 0;
  LineReader letters(path);
  qm::detail::read_records(letters, CountFaults::kNamingTheKey,
                           {
                               {"Q", RecordKind::kCount, [&](Record&) { ++q; }},
                               {nullptr, RecordKind::kRule, [&](Record&) { ++lines; }},
                           });
  EXPECT_EQ(q, static_cast<int>(numbers.size()) + 1);
  EXPECT_EQ(lines, q + 2);
  int digits = 0;
  LineReader numbers_only(path);
  qm::detail::read_records(numbers_only, CountFaults::kNamingTheKey,
                           {{"1 2", RecordKind::kCount, [&](Record& r) { digits = r.count(); }}});
  EXPECT_EQ(digits, 7);
}

// Each reader words a count that is not one as its users know it; the
// count of a key may be another word than the last.
TEST(CheckpointRecords, CountFaultsInEachReadersWords) {
  struct Case {
    CountFaults faults;
    std::size_t word;
    const char* line;
    const char* message;  // empty: the count 12 is read
  };
  const Case cases[] = {
      {CountFaults::kNamingTheKey, qm::detail::kLastWord, "Key I 12", ""},
      {CountFaults::kNamingTheKey, qm::detail::kLastWord, "Key I twelve", "expected a count after \"Key\", found \"twelve\""},
      {CountFaults::kNamingTheKey, qm::detail::kLastWord, "Key I -12", "expected a count after \"Key\", found \"-12\""},
      {CountFaults::kNamingTheKey, 5, "Key R N= 3", "expected a count after \"Key\", found \"\""},
      {CountFaults::kNamingTheWord, 5, "Key Two R N= 12 (packed)", ""},
      {CountFaults::kNamingTheWord, 5, "Key R N=", "expected at least 5 words"},
      {CountFaults::kNamingTheWord, qm::detail::kLastWord, "Key I twelve", "expected an integer, found \"twelve\""},
      {CountFaults::kNamingTheWord, qm::detail::kLastWord, "Key I -12", "a count must not be negative, found -12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    const std::string path = file_with(dir, std::string("first\n") + c.line + "\n");
    LineReader in(path);
    int count = -1;
    bool faulted = false;
    testing::internal::CaptureStdout();
    try {
      qm::detail::read_records(in, c.faults,
                               {{"Key", RecordKind::kCount, [&](Record& r) { count = r.count(); }, c.word}});
    } catch (const qm::detail::ReportedFault&) {
      faulted = true;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    if (std::string(c.message).empty()) {
      EXPECT_FALSE(faulted);
      EXPECT_EQ(count, 12);
      EXPECT_EQ(out, "");
    } else {
      EXPECT_TRUE(faulted);
      EXPECT_EQ(out, "ERROR: " + path + ", line 2: " + c.message + "\n");
    }
  }
}

// A key that takes the line after its own takes an empty one at the end of
// the file, and the pass ends there.
TEST(CheckpointRecords, NextLinePastTheEnd) {
  TempDir dir;
  LineReader in(file_with(dir, "Title C N= 1\n  the title  \nTitle C N= 1"));
  std::vector<std::string> titles;
  qm::detail::read_records(in, CountFaults::kNamingTheKey,
                           {{"Title", RecordKind::kCount, [&](Record& r) { titles.push_back(r.next_line()); }}});
  EXPECT_EQ(titles, (std::vector<std::string>{"the title", ""}));
}

}  // namespace
