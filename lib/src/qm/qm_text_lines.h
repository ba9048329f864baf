// Text reading shared by the readers: a file read whole and handed out line
// by line with the line number kept for messages, the blank-and-tab word
// split, and number conversions that report failure through the reader
// instead of throwing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clib/matrix.h"
#include "clib/number_rules.h"
#include "qm/qm_block_allocator.h"
#include "qm/qm_voice.h"

namespace qm::detail {

// Frees a reader's text: a block of the matrices' storage or an array.
struct ReleaseText {
  bool block = false;
  void operator()(char* p) const noexcept;
};

// The lines of a file read whole, by index from 0 (line k is line number
// k + 1 of the file), each without its line feed: views into the reader's
// text, valid as long as the reader.
class Lines {
 public:
  std::size_t size() const { return count_; }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_ + starts_[i], starts_[i + 1] - starts_[i] - 1);
  }
  // Lines [first, first + count) of these, from 0 again.
  Lines window(std::size_t first, std::size_t count) const {
    Lines part = *this;
    part.starts_ += first;
    part.count_ = count;
    return part;
  }

 private:
  friend class LineReader;
  const char* text_ = nullptr;
  const std::size_t* starts_ = nullptr;  // where each line begins, and one past the last line's end + 1
  std::size_t count_ = 0;
};

// A text file read whole when it is opened, in parts on several threads
// for a large one, with a table of its lines built once; the lines are
// then handed out one by one or looked at ahead, as views that stay valid
// for the reader's life. Its faults are reported through its Voice, which
// names the file.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  // The file `voice` names, reported through it.
  explicit LineReader(Voice voice);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Only regular files are read: a device or a pipe could feed bytes
  // without end or block for ever, and is refused as not opened.
  bool is_open() const { return open_; }
  // The path named something that is not a regular file.
  bool not_regular() const { return not_regular_; }
  // The bytes read: the file's size as it was read.
  std::uint64_t file_size() const { return size_; }
  // The bytes of the file not yet handed out as lines.
  std::uint64_t remaining_bytes() const {
    return size_ - std::min<std::uint64_t>(starts_[next_], size_);
  }
  // Whether the rest of the file is long enough to hold `values` numbers
  // (each at least a digit and a separator): a count stated in the file is
  // checked so before storage is sized by it.
  bool can_hold(std::int64_t values) const {
    return values >= 0 && static_cast<std::uint64_t>(values) <= remaining_bytes() / 2;
  }
  const std::string& path() const { return voice_.file(); }
  const Voice& voice() const { return voice_; }
  // Number of the line last handed out, from 1 (0 before the first).
  int line_number() const { return static_cast<int>(next_); }

  // The next line as read (without its line feed); false at the end.
  bool next(std::string_view* line) {
    if (next_ == count_) return false;
    *line = lines()[next_++];
    return true;
  }
  bool next(std::string& line);
  // The next line trimmed: blanks and tabs on the left, blanks, tabs,
  // carriage returns and line feeds on the right.
  bool next_trimmed(std::string& line);
  // Passes over the next `count` lines; the number passed over (fewer at
  // the end of the file).
  std::int64_t skip(std::int64_t count);
  // Back to the first line.
  void rewind() { next_ = 0; }

  // All lines of the file, handed out or not: line position() is the next.
  Lines lines() const {
    Lines all;
    all.text_ = text_.get();
    all.starts_ = starts_.data();
    all.count_ = count_;
    return all;
  }
  std::size_t lines_ahead() const { return count_ - next_; }
  // Hands out the next `count` lines at once (count <= lines_ahead()).
  void take(std::size_t count) { next_ += count; }
  // The place of the next line, to come back to with seek.
  std::size_t position() const { return next_; }
  void seek(std::size_t position) { next_ = position; }

  // "ERROR: <path>, line <n>: <what>" on standard output, n being the line
  // handed out last or the one given.
  void report(const std::string& what) const { voice_.report_at(line_number(), what); }
  void report_at(int line, const std::string& what) const { voice_.report_at(line, what); }
  // "ERROR: <path>: <what>" on standard output.
  void report_file(const std::string& what) const { voice_.report_file(what); }

 private:
  void read_whole(int fd, std::uint64_t size);

  Voice voice_;
  bool open_ = false;
  bool not_regular_ = false;
  // The text of a large file spans megabytes: it comes from the matrices'
  // storage, on huge pages where the system offers them and handed on to
  // the matrices once the reader is gone. A small one is an exact block of
  // its own, whose end a memory checker sees.
  using Text = std::unique_ptr<char[], ReleaseText>;
  static Text new_text(std::size_t bytes);
  Text text_;
  std::size_t size_ = 0;
  BlockVector<std::size_t> starts_;  // count_ + 1 entries, as Lines reads them
  std::size_t count_ = 0;
  std::size_t next_ = 0;  // the first line not yet handed out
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
