/*
 * Takes text from a log file to checked numbers: LineReader supplies a line, words_of cuts it up,
 * and word_int, word_real or append_reals convert the words. Those three print a message on
 * failure, while the read_ and is_ functions beneath them only return false. Messages carry the
 * reader's current line number, so words must be converted before the next line is read, or the
 * wrong line is named. Both kinds of conversion rest on convert_int and convert_real, which also
 * tell how much of the word was used.
 */
#include "qm/qm_orca_qchem_lines.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>

#include "clib/clib_utils.h"

namespace qm::detail {

void say(const std::string& text) { std::cout << text << std::endl; }
void say_err(const std::string& text) { std::cerr << text << std::endl; }

LineReader::LineReader(const std::string& path) : path_(path), in_(path) {}

bool LineReader::next(std::string& line) {
  if (!std::getline(in_, line)) return false;
  // Counted only after a successful read, so a report made at the end of the file still names the
  // last real line.
  ++line_number_;
  return true;
}

bool LineReader::next_trimmed(std::string& line) {
  if (!next(line)) return false;
  clib::trim(line);
  return true;
}

void LineReader::rewind() {
  // Reading to the end leaves the fail bit set, and seekg does nothing on a failed stream, so the
  // state is cleared first.
  in_.clear();
  in_.seekg(0);
  line_number_ = 0;
}

void LineReader::report(const std::string& what) const {
  say("ERROR: " + path_ + ", line " + std::to_string(line_number_) + ": " + what);
}

void LineReader::report_file(const std::string& what) const {
  say("ERROR: " + path_ + ": " + what);
}

bool opened_or_said(const LineReader& in, const char* program) {
  if (in.is_open()) return true;
  say(std::string("Failed to open ") + program + " log file: " + in.path());
  return false;
}

// A false result has two meanings, told apart by `*opened`: true there means the file was read to
// its end without the marker.
bool has_line_containing(const std::string& path, const char* marker, const char* program,
                         bool* opened) {
  LineReader in(path);
  *opened = opened_or_said(in, program);
  std::string line;
  while (*opened && in.next(line))
    if (contains(line, marker)) return true;
  return false;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  clib::split_to_words(line, " \t", &words);
  return words;
}

// Without this, strtod stops at the D: "1.5D-03" would read as 1.5 instead of 0.0015.
std::string with_e_exponents(std::string line) {
  for (char& c : line)
    if (c == 'D') c = 'e';
  return line;
}

namespace {

// The value and the length of the numeric prefix that strtol/strtod took;
// false when there is none.
bool convert_int(const std::string& word, int* value, std::size_t* used) {
  const char* begin = word.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but never resets it, so an old ERANGE would reject a good word.
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  // The INT bounds matter where long is wider than int: 3000000000 then converts without ERANGE
  // but does not fit.
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  *used = static_cast<std::size_t>(end - begin);
  return true;
}

bool convert_real(const std::string& word, double* value, std::size_t* used) {
  const char* begin = word.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin) return false;
  *value = v;
  *used = static_cast<std::size_t>(end - begin);
  return true;
}

}  // namespace

bool read_int(const std::string& word, int* value) {
  std::size_t used = 0;
  return convert_int(word, value, &used);
}

bool read_real(const std::string& word, double* value) {
  std::size_t used = 0;
  return convert_real(word, value, &used);
}

bool is_int_word(const std::string& word) {
  int v = 0;
  std::size_t used = 0;
  // "12abc" converts to 12 with 2 of 5 characters used, so it is no integer word.
  return convert_int(word, &v, &used) && used == word.size();
}

bool is_real_word(const std::string& word) {
  double v = 0;
  std::size_t used = 0;
  return convert_real(word, &v, &used) && used == word.size();
}

namespace {

bool word_exists(const LineReader& in, const std::vector<std::string>& words, std::size_t index) {
  // Index 0 is refused too, since the callers' `index - 1` would wrap around.
  if (index >= 1 && index <= words.size()) return true;
  in.report("expected at least " + std::to_string(index) + " words");
  return false;
}

}  // namespace

bool word_int(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
              int* value) {
  if (!word_exists(in, words, index)) return false;
  if (read_int(words[index - 1], value)) return true;
  in.report("expected an integer, found \"" + words[index - 1] + "\"");
  return false;
}

bool word_real(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
               double* value) {
  if (!word_exists(in, words, index)) return false;
  if (read_real(words[index - 1], value)) return true;
  in.report("expected a number, found \"" + words[index - 1] + "\"");
  return false;
}

bool append_reals(const LineReader& in, const std::vector<std::string>& words,
                  std::vector<double>* values) {
  for (std::size_t k = 1; k <= words.size(); ++k) {
    double v = 0.0;
    // Values before the bad word stay appended: "1.0 2.0 x" leaves two behind.
    if (!word_real(in, words, k, &v)) return false;
    values->push_back(v);
  }
  return true;
}

void set_row(clib::Matrix& row, const std::vector<double>& values) {
  const int n = static_cast<int>(values.size());
  row.resize(1, n);
  // The matrix counts from 1, the vector from 0.
  for (int i = 0; i < n; ++i) row.set_elem(values[static_cast<std::size_t>(i)], 1, i + 1);
}

}  // namespace qm::detail
