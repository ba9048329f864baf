// Line and number reading shared by the ORCA and Q-Chem readers: a file read
// line by line with the line number kept for messages, the blank-and-tab
// word split, and number conversions that report failure instead of
// throwing.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "clib/matrix.h"

namespace qm::detail {

// One message line on standard output (or standard error), flushed.
void say(const std::string& text);
void say_err(const std::string& text);

class LineReader {
 public:
  explicit LineReader(const std::string& path);

  bool is_open() const { return in_.is_open(); }
  const std::string& path() const { return path_; }
  // Number of the line last read, from 1.
  int line_number() const { return line_number_; }

  // The next line as read (without its line feed); false at the end.
  bool next(std::string& line);
  // The next line trimmed: blanks and tabs on the left, blanks, tabs,
  // carriage returns and line feeds on the right.
  bool next_trimmed(std::string& line);
  // Back to the first line.
  void rewind();

  // Prints "ERROR: <path>, line <n>: <what>" on standard output.
  void report(const std::string& what) const;
  // Prints "ERROR: <path>: <what>" on standard output.
  void report_file(const std::string& what) const;

 private:
  std::string path_;
  std::ifstream in_;
  int line_number_ = 0;
};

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
// True when `in` is open; otherwise prints the message above.
bool opened_or_said(const LineReader& in, const char* program);

// The maximal runs of characters other than blank and tab.
std::vector<std::string> words_of(const std::string& line);
// Every 'D' turned into 'e', so that Fortran exponents read as exponents.
std::string with_e_exponents(std::string line);

// Decimal conversions as the standard ones make them: leading blanks are
// skipped, the longest numeric prefix is taken and the rest ignored. False
// when the word holds no such prefix or the value does not fit.
bool read_int(const std::string& word, int* value);
bool read_real(const std::string& word, double* value);
// True when the whole word is one number of that kind.
bool is_int_word(const std::string& word);
bool is_real_word(const std::string& word);

// Word `index` (from 1) of `words` as an integer or real; on failure reports
// the line through `in` and returns false.
bool word_int(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
              int* value);
bool word_real(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
               double* value);
// Appends every word as a real; reports the first that is none.
bool append_reals(const LineReader& in, const std::vector<std::string>& words,
                  std::vector<double>* values);

// `row` becomes the 1 x values.size() matrix of the values (at least one).
void set_row(clib::Matrix& row, const std::vector<double>& values);

}  // namespace qm::detail
