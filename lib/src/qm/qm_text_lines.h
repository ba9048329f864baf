// Text reading shared by the readers: a file read line by line through a
// large buffer with the line number kept for messages, the blank-and-tab
// word split, and number conversions that report failure through the
// reader instead of throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clib/matrix.h"
#include "clib/number_rules.h"
#include "qm/qm_block_allocator.h"

namespace qm::detail {

// One message line on standard output (or standard error), flushed.
void say(const std::string& text);
void say_err(const std::string& text);

// Frees a line buffer: a block of the matrices' storage or an array.
struct ReleaseBuffer {
  bool block = false;
  void operator()(char* p) const noexcept;
};

// The lines that lie wholly in a reader's buffer and are not yet handed
// out, by index, without handing them out: valid until the reader next
// reads from its file.
class BufferedLines {
 public:
  std::size_t size() const { return count_; }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? first_ : feeds_[i - 1] + 1;
    return std::string_view(base_ + begin, feeds_[i] - begin);
  }
  // The first `count` of them (count <= size()).
  BufferedLines first(std::size_t count) const {
    BufferedLines lines = *this;
    lines.count_ = count;
    return lines;
  }

 private:
  friend class LineReader;
  const char* base_ = nullptr;
  const std::size_t* feeds_ = nullptr;  // the line feed ending each line
  std::size_t first_ = 0;               // where the first line begins
  std::size_t count_ = 0;
};

// A text file read line by line through one large buffer, with the line
// number kept for messages. Lines are handed out as views into the buffer;
// a view stays valid until the next call that may read from the file
// (next, next_trimmed, rewind), while next_buffered never reads, so the
// views it hands out stay valid together and may be converted in one go.
class LineReader {
 public:
  // `buffer` bytes of buffer to start with (it grows for a longer line); 0
  // chooses by the file's size.
  explicit LineReader(const std::string& path, std::size_t buffer = 0);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The lines that lie wholly in the buffer and are not yet handed out: a
  // caller that gathers them knows how many it may gather before a refill.
  std::size_t buffered_lines() const { return feeds_.size() - next_feed_; }

  // Only regular files are read: a device or a pipe could feed bytes
  // without end or block for ever, and is refused as not opened.
  bool is_open() const { return fd_ >= 0; }
  // The path named something that is not a regular file.
  bool not_regular() const { return not_regular_; }
  // The size of the file in bytes.
  std::uint64_t file_size() const { return file_size_; }
  // The bytes of the file not yet handed out as lines.
  std::uint64_t remaining_bytes() const;
  // Whether the rest of the file is long enough to hold `values` numbers
  // (each at least a digit and a separator): a count stated in the file is
  // checked so before storage is sized by it.
  bool can_hold(std::int64_t values) const {
    return values >= 0 && static_cast<std::uint64_t>(values) <= remaining_bytes() / 2;
  }
  const std::string& path() const { return path_; }
  // Number of the line last read, from 1.
  int line_number() const { return line_number_; }

  // The next line as read (without its line feed); false at the end.
  bool next(std::string_view* line);
  bool next(std::string& line);
  // The next line trimmed: blanks and tabs on the left, blanks, tabs,
  // carriage returns and line feeds on the right.
  bool next_trimmed(std::string& line);
  // The next line when it lies wholly in the buffer; false, with nothing
  // consumed, when the buffer must be refilled first (or the file has ended).
  bool next_buffered(std::string_view* line);
  // The buffered lines, to be looked at before they are handed out; then
  // take_buffered(k) hands out the first k of them (k <= their number) at
  // once, as k calls of next_buffered would.
  BufferedLines buffered() const;
  void take_buffered(std::size_t count);
  // Passes over the next `count` lines; the number passed over (fewer at
  // the end of the file).
  std::int64_t skip(std::int64_t count);
  // Back to the first line.
  void rewind();

  // Prints "ERROR: <path>, line <n>: <what>" on standard output, n being the
  // line read last or the one given.
  void report(const std::string& what) const;
  void report_at(int line, const std::string& what) const;
  // Prints "ERROR: <path>: <what>" on standard output.
  void report_file(const std::string& what) const;

 private:
  // Keeps the unread rest, reads more after it; false when nothing more came.
  bool fill();
  void fill_in_parts();

  std::string path_;
  int fd_ = -1;
  bool not_regular_ = false;
  std::uint64_t file_size_ = 0;
  std::uint64_t bytes_read_ = 0;  // from the file into the buffer so far: where the next read starts
  // The buffer of a large file spans megabytes: it comes from the matrices'
  // storage, on huge pages where the system offers them and kept for the
  // next reader, instead of a fresh mapping faulted in 4 KiB at a time. A
  // small one is an exact block of its own, whose end a memory checker sees.
  using Buffer = std::unique_ptr<char[], ReleaseBuffer>;
  static Buffer new_buffer(std::size_t bytes);
  Buffer buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // end of the bytes read
  bool at_end_ = false;    // the file has no more bytes
  BlockVector<std::size_t> feeds_;    // offsets of the line feeds read (kept by the thread's next reader)
  std::size_t next_feed_ = 0;         // the first not yet handed out
  std::vector<BlockVector<std::size_t>> part_feeds_;  // per part of a refill read in parts
  int line_number_ = 0;
};

// The words of a text separated by blanks and tabs, one by one, as views.
class WordScanner {
 public:
  explicit WordScanner(std::string_view text) : text_(text) {}
  // The next word; false when none is left.
  bool next(std::string_view* word) {
    const std::size_t n = text_.size();
    while (pos_ < n && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ == n) return false;
    const std::size_t start = pos_;
    while (pos_ < n && text_[pos_] != ' ' && text_[pos_] != '\t') ++pos_;
    *word = text_.substr(start, pos_ - start);
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The number of words of `text` (runs of characters other than blank and
// tab).
inline std::size_t count_words(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t';
    words += !blank && !in_word;
    in_word = !blank;
  }
  return words;
}

// `text` without blanks and tabs on the left and blanks, tabs, carriage
// returns and line feeds on the right, as clib::trim.
std::string_view trimmed(std::string_view text);

// The largest n whose n x n elements clib::Matrix addresses (its index is an
// int); a basis-function count above it is refused before any allocation.
constexpr int kLargestSquareSide = 46340;

inline bool contains(const std::string& line, const char* marker) {
  return line.find(marker) != std::string::npos;
}

// The completeness test of a program's output: `path` opens and one of its
// lines, as read, contains `marker`. When it does not open, prints
// "Failed to open <program> log file: <path>".
bool has_line_containing(const std::string& path, const char* marker, const char* program,
                         bool* opened);
// " (not a regular file)" when `path` names something other than a regular
// file, else nothing: added to the messages of a file that is not opened.
std::string unopened_reason(const std::string& path);

// True when `in` is open; otherwise prints the message above.
bool opened_or_said(const LineReader& in, const char* program);
// True when `in` is open; otherwise "ERROR: Failed to open <kind> <path>" on
// standard error, as for the readers' orbital and checkpoint files.
bool opened_or_failed(const LineReader& in, const char* kind);

// The maximal runs of characters other than blank and tab.
std::vector<std::string> words_of(const std::string& line);
// Every 'D' turned into 'e', so that Fortran exponents read as exponents.
std::string with_e_exponents(std::string line);

// The word as an integer or real (with `d_exponent`, D read as e); on
// failure reports "expected an integer (a number), found "<word>"" through
// `in`, the word as converted, and returns false.
bool int_or_report(const LineReader& in, std::string_view word, int* value, bool d_exponent = false);
bool real_or_report(const LineReader& in, std::string_view word, double* value, bool d_exponent = false);

// Word `index` (from 1) of `words` as an integer or real; on failure reports
// the line through `in` and returns false.
bool word_int(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
              int* value);
bool word_real(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
               double* value);
// Appends every word as a real; reports the first that is none.
bool append_reals(const LineReader& in, const std::vector<std::string>& words,
                  std::vector<double>* values);

// The checks of a count stated in the file (after `key`): whether the rest
// of the file can hold that many values, before anything is sized by it,
// and whether the values read are as many as stated. Each reports through
// `in` when it fails.
bool room_or_report(const LineReader& in, const char* key, std::int64_t stated);
// "the <block> of <n> basis functions is longer than the rest of the file":
// a block sized by a basis-function count that the file cannot hold.
std::string longer_than_the_file(const char* block, int n);
bool as_stated_or_report(const LineReader& in, const char* key, std::int64_t stated, std::int64_t read);

// `row` becomes the 1 x values.size() matrix of the values (at least one).
void set_row(clib::Matrix& row, const std::vector<double>& values);

}  // namespace qm::detail
