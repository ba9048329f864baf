// The readers' line reader: the lines std::getline gives, in order and with
// their numbers, however the lines fall on the reader's buffer. A small
// buffer makes lines cross refills and a long line outgrow the buffer; a
// pipe is read like a file.
#include <gtest/gtest.h>
#include <omp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "qm/qm_text_lines.h"
#include "captured_output.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using qm::detail::LineReader;
using tavro_test::TempDir;

std::vector<std::string> getline_lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> reader_lines(LineReader& in) {
  std::vector<std::string> lines;
  for (std::string_view line; in.next(&line);) {
    lines.emplace_back(line);
    EXPECT_EQ(in.line_number(), static_cast<int>(lines.size()));
  }
  return lines;
}

// Many lines of varied length (some blank, some with a carriage return),
// one of them longer than a small buffer, no final line feed.
std::string varied_text() {
  std::string text;
  for (int i = 0; i < 40000; ++i) {
    text += std::string(static_cast<std::size_t>(i % 97), 'a' + static_cast<char>(i % 26)) + std::to_string(i);
    if (i % 7 == 0) text += '\r';
    text += '\n';
    if (i == 20000) text += std::string(200000, 'L') + "\n";
  }
  return text + "last line";
}

TEST(TextLines, SameLinesAsGetline) {
  TempDir dir;
  const std::vector<std::string> texts = {"", "\n", "one", "one\n", "a\n\nb\r\n\n", varied_text()};
  for (const std::string& text : texts) {
    tavro_test::write_file(dir.file("t.txt"), text);
    LineReader file(dir.file("t.txt"));
    ASSERT_TRUE(file.is_open());
    EXPECT_EQ(file.file_size(), text.size());
    EXPECT_EQ(reader_lines(file), getline_lines(text)) << text.substr(0, 20);
    LineReader small(dir.file("t.txt"), 4096);
    EXPECT_EQ(reader_lines(small), getline_lines(text)) << text.substr(0, 20);

  }
  EXPECT_FALSE(LineReader(dir.file("none.txt")).is_open());
}

// Files whose size meets a page or the buffer exactly, with and without a
// final line feed: the last line is neither lost, cut nor read past.
TEST(TextLines, FileEndsOnPageAndBufferEdges) {
  TempDir dir;
  for (const std::size_t size : {std::size_t(4095), std::size_t(4096), std::size_t(4097), std::size_t(65535),
                                 std::size_t(65536), std::size_t(65537), std::size_t(3 * 65536)}) {
    for (const bool final_feed : {true, false}) {
      std::string text;
      for (int i = 0; text.size() < size; ++i) text += std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x') + "\n";
      text.resize(size);
      text.back() = final_feed ? '\n' : 'z';
      tavro_test::write_file(dir.file("t.txt"), text);
      for (const std::size_t buffer : {std::size_t(0), std::size_t(4096)}) {
        LineReader in(dir.file("t.txt"), buffer);
        EXPECT_EQ(reader_lines(in), getline_lines(text)) << size << " bytes, buffer " << buffer << ", feed " << final_feed;
      }
    }
  }
}

// A large refill is read in parts on several threads; a file that grew or
// shrank after it was opened is read as it is by then, as a stream reads it.
TEST(TextLines, RefillsReadInPartsOnSeveralThreads) {
  TempDir dir;
  const std::string text = varied_text() + "\n" + varied_text() + "\n" + varied_text();
  const int before = omp_get_max_threads();
  omp_set_num_threads(4);
  tavro_test::write_file(dir.file("t.txt"), text);
  {
    LineReader file(dir.file("t.txt"));
    EXPECT_EQ(reader_lines(file), getline_lines(text));
  }
  {
    LineReader grown(dir.file("t.txt"));
    tavro_test::write_file(dir.file("t.txt"), text + "\nmore\n" + text);
    EXPECT_EQ(reader_lines(grown), getline_lines(text + "\nmore\n" + text));
  }
  {
    LineReader shrunk(dir.file("t.txt"));
    ASSERT_EQ(::truncate(dir.file("t.txt").c_str(), static_cast<off_t>(text.size() / 3)), 0);
    EXPECT_EQ(reader_lines(shrunk), getline_lines(text.substr(0, text.size() / 3)));
  }
  omp_set_num_threads(before);
}

// Only regular files are read: a pipe without a writer would block the
// reader for ever, a device such as /dev/zero feed it without end. Both are
// refused at once, by name.
TEST(TextLines, NoneButRegularFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir.file("fifo"), std::string("/dev/zero"), dir.path()}) {
    LineReader in(path);
    EXPECT_FALSE(in.is_open()) << path;
    EXPECT_TRUE(in.not_regular()) << path;
    EXPECT_EQ(qm::detail::unopened_reason(path), " (not a regular file)");
  }
  EXPECT_FALSE(LineReader(dir.file("none")).not_regular());
  EXPECT_EQ(qm::detail::unopened_reason(dir.file("none")), "");
}

// A count stated in a file is believed only as far as the rest of the file
// could hold that many values.
TEST(TextLines, RoomForStatedCounts) {
  TempDir dir;
  tavro_test::write_file(dir.file("t.txt"), "N= 5\n1 2 3 4 5\n");
  LineReader in(dir.file("t.txt"));
  std::string_view line;
  ASSERT_TRUE(in.next(&line));
  EXPECT_EQ(in.remaining_bytes(), 10u);
  EXPECT_TRUE(in.can_hold(5));
  EXPECT_FALSE(in.can_hold(6));
  EXPECT_FALSE(in.can_hold(-1));
  EXPECT_FALSE(in.can_hold(std::int64_t(1) << 40));
}

// next_buffered hands out lines only while they lie in the buffer and then
// leaves the next line to next; skip passes over lines across refills and
// stops at the end of the file.
TEST(TextLines, BufferedLinesSkipAndRewind) {
  const std::string text = varied_text();
  const std::vector<std::string> expected = getline_lines(text);
  TempDir dir;
  tavro_test::write_file(dir.file("t.txt"), text);
  LineReader in(dir.file("t.txt"), 64 * 1024);
  std::vector<std::string> lines;
  std::string_view line;
  int refills = 0;
  bool skipped = false;
  while (true) {
    std::vector<std::string_view> batch;  // views stay valid together
    while (in.next_buffered(&line)) batch.push_back(line);
    for (std::string_view b : batch) lines.emplace_back(b);
    if (!in.next(&line)) break;
    ++refills;
    lines.emplace_back(line);
    if (!skipped && lines.size() >= 30000) {
      skipped = true;
      const std::size_t at = lines.size();
      ASSERT_EQ(in.skip(5000), 5000);
      lines.insert(lines.end(), expected.begin() + static_cast<std::ptrdiff_t>(at),
                   expected.begin() + static_cast<std::ptrdiff_t>(at + 5000));
    }
  }
  EXPECT_TRUE(skipped);
  EXPECT_GT(refills, 10);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(in.line_number(), static_cast<int>(expected.size()));

  LineReader file(dir.file("t.txt"), 4096);
  EXPECT_EQ(file.skip(1 << 30), static_cast<std::int64_t>(expected.size()));
  file.rewind();
  ASSERT_TRUE(file.next(&line));
  EXPECT_EQ(line, expected[0]);
  EXPECT_EQ(file.line_number(), 1);
}

TEST(TextLines, Trimmed) {
  EXPECT_EQ(qm::detail::trimmed(" \t a b \t\r\n"), "a b");
  EXPECT_EQ(qm::detail::trimmed(" \r"), "");
  EXPECT_EQ(qm::detail::trimmed("\r x"), "\r x");  // a carriage return is trimmed on the right only
  EXPECT_EQ(qm::detail::trimmed(""), "");
}

}  // namespace
