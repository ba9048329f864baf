// The readers' line reader: the lines std::getline gives, in order and with
// their numbers, however the lines fall on the parts a large file is read
// in, and views of them that stay valid for the reader's life.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "large_calculations.h"
#include "qm/qm_text_lines.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using qm::detail::LineReader;
using tavro_test::TempDir;
using tavro_test::with_threads;

std::vector<std::string> getline_lines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> getline_lines(const std::string& text) {
  std::istringstream in(text);
  return getline_lines(in);
}

// The lines handed out one by one, each line number checked; the views are
// all kept and only copied at the end, so that each must still be valid.
std::vector<std::string> reader_lines(LineReader& in) {
  std::vector<std::string_view> views;
  for (std::string_view line; in.next(&line);) {
    views.push_back(line);
    EXPECT_EQ(in.line_number(), static_cast<int>(views.size()));
  }
  return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string> file_lines(const std::string& path, int threads) {
  std::vector<std::string> lines;
  with_threads(threads, [&] {
    LineReader in(path);
    EXPECT_TRUE(in.is_open()) << path;
    lines = reader_lines(in);
  });
  return lines;
}

// Many lines of varied length (some blank, some with a carriage return),
// one of them longer than a part a file is read in, no final line feed.
std::string varied_text() {
  std::string text;
  for (int i = 0; i < 40000; ++i) {
    text += std::string(static_cast<std::size_t>(i % 97), 'a' + static_cast<char>(i % 26)) + std::to_string(i);
    if (i % 7 == 0) text += '\r';
    text += '\n';
    if (i == 20000) text += std::string(1500000, 'L') + "\n";
  }
  return text + "last line";
}

TEST(TextLines, SameLinesAsGetline) {
  TempDir dir;
  const std::vector<std::string> texts = {"", "\n", "\n\n", "one", "one\n", "a\n\nb\r\n\n", "x\r\ny\r\n",
                                          varied_text()};
  for (const std::string& text : texts) {
    tavro_test::write_file(dir.file("t.txt"), text);
    for (const int threads : {1, 4}) {
      LineReader in(dir.file("t.txt"));
      ASSERT_TRUE(in.is_open());
      EXPECT_EQ(in.file_size(), text.size());
      EXPECT_EQ(file_lines(dir.file("t.txt"), threads), getline_lines(text)) << text.substr(0, 20) << ", " << threads << " threads";
    }
  }
  EXPECT_FALSE(LineReader(dir.file("none.txt")).is_open());
}

// A file of 4 MiB is read in four parts on four threads, 1 MiB each: a line
// feed just before, at or just after each part's first byte, or a line
// across whole parts, and a file end in or off a line feed, give the lines
// of one read on one thread. So do sizes around the 64-byte steps of the
// line-feed search.
TEST(TextLines, LinesAcrossTheParts) {
  TempDir dir;
  constexpr std::size_t kPart = std::size_t(1) << 20;
  for (const int feed_at : {-1, 0, 1, 2, 1000}) {
    for (const bool final_feed : {true, false}) {
      std::string text(4 * kPart, 'x');
      for (std::size_t i = 99; i < text.size(); i += 100) text[i] = '\n';
      for (std::size_t part = 1; part < 4; ++part) {
        const std::size_t b = part * kPart;
        for (std::size_t i = b - 150; i < b + 150; ++i) text[i] = 'y';
        if (feed_at == 1000) {  // no line feed from before part 1 to after part 3
          for (std::size_t i = kPart - 200; i < 3 * kPart + 200; ++i) text[i] = 'z';
        } else {
          text[static_cast<std::size_t>(static_cast<long>(b) + feed_at)] = '\n';
        }
      }
      text.back() = final_feed ? '\n' : 'w';
      tavro_test::write_file(dir.file("t.txt"), text);
      const std::vector<std::string> expected = getline_lines(text);
      EXPECT_EQ(file_lines(dir.file("t.txt"), 4), expected) << feed_at << " " << final_feed;
      EXPECT_EQ(file_lines(dir.file("t.txt"), 1), expected) << feed_at << " " << final_feed;
    }
  }
  for (const std::size_t size : {std::size_t(63), std::size_t(64), std::size_t(65), std::size_t(127),
                                 std::size_t(128), std::size_t(129)}) {
    for (const std::size_t feed : {std::size_t(62), std::size_t(63), std::size_t(64)}) {
      std::string text(size, 'q');
      if (feed < size) text[feed] = '\n';
      tavro_test::write_file(dir.file("t.txt"), text);
      EXPECT_EQ(file_lines(dir.file("t.txt"), 1), getline_lines(text)) << size << " " << feed;
    }
  }
}

// What the file holds when it is read counts, not the size its status gave
// before: files of the system's pseudo file systems state 0 bytes (and hold
// more, some far more than the reader's first room) or a page (and hold a
// line). Where none is there the case is passed over.
TEST(TextLines, FileLongerOrShorterThanItsStatedSize) {
  int seen = 0;
  for (const char* path : {"/proc/version", "/proc/kallsyms", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
    struct stat st {};
    std::ifstream stream(path);
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || !stream) continue;
    const std::vector<std::string> expected = getline_lines(stream);
    if (expected.empty()) continue;
    ++seen;
    EXPECT_NE(static_cast<std::uint64_t>(st.st_size), LineReader(path).file_size()) << path;
    EXPECT_EQ(file_lines(path, 4), expected) << path;
  }
  if (seen == 0) GTEST_SKIP() << "no pseudo file to read";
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
  ASSERT_TRUE(in.next(&line));
  EXPECT_EQ(in.remaining_bytes(), 0u);
  EXPECT_FALSE(in.next(&line));
}

// The lines ahead are looked at by index and handed out together; a saved
// position brings the same lines back with their numbers; skip stops at
// the end of the file; rewind goes back to the first line.
TEST(TextLines, LinesAheadPositionsSkipAndRewind) {
  const std::string text = varied_text();
  const std::vector<std::string> expected = getline_lines(text);
  TempDir dir;
  tavro_test::write_file(dir.file("t.txt"), text);
  LineReader in(dir.file("t.txt"));
  const qm::detail::Lines all = in.lines();
  ASSERT_EQ(all.size(), expected.size());
  std::string_view line;
  ASSERT_EQ(in.skip(30000), 30000);
  EXPECT_EQ(in.line_number(), 30000);
  EXPECT_EQ(in.lines_ahead(), expected.size() - 30000);
  const std::size_t saved = in.position();
  const qm::detail::Lines ahead = all.window(saved, 3);
  EXPECT_EQ(ahead[2], expected[30002]);
  in.take(3);
  ASSERT_TRUE(in.next(&line));
  EXPECT_EQ(line, expected[30003]);
  EXPECT_EQ(in.line_number(), 30004);
  in.seek(saved);
  EXPECT_EQ(in.line_number(), 30000);
  ASSERT_TRUE(in.next(&line));
  EXPECT_EQ(line, expected[30000]);
  EXPECT_EQ(in.skip(1 << 30), static_cast<std::int64_t>(expected.size()) - 30001);
  EXPECT_FALSE(in.next(&line));
  EXPECT_EQ(in.line_number(), static_cast<int>(expected.size()));
  in.rewind();
  std::string first;
  ASSERT_TRUE(in.next_trimmed(first));
  EXPECT_EQ(first, expected[0].substr(0, expected[0].size() - 1));  // its carriage return trimmed
  EXPECT_EQ(in.line_number(), 1);
}

TEST(TextLines, Trimmed) {
  EXPECT_EQ(qm::detail::trimmed(" \t a b \t\r\n"), "a b");
  EXPECT_EQ(qm::detail::trimmed(" \r"), "");
  EXPECT_EQ(qm::detail::trimmed("\r x"), "\r x");  // a carriage return is trimmed on the right only
  EXPECT_EQ(qm::detail::trimmed(""), "");
}

}  // namespace
