// Reader of a position file: records of 13 white-space separated words
// (blanks, tabs and line breaks alike; a record may span lines): a type
// name, the translation x y z in Angstrom, then the three rows of a 3 x 3
// orientation. Row 1 is only echoed; row 2 is the molecule's in-plane vector
// and row 3 its normal.
//
// Failures are std::runtime_error naming the file: a file that cannot be
// opened (constructor), and, from next(), a word that is not a finite
// decimal number where a number belongs, or a file that ends inside a record
// (both with the record number, counted from 1, and the line). Reading is
// buffered; a line of any length is accepted. Single-threaded.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PositionRecord {
  std::string name;
  std::array<double, 3> translation;  // Angstrom
  std::array<std::array<double, 3>, 3> rows;
};

class PositionFile {
 public:
  explicit PositionFile(const std::string& path);

  // Fills `record` and returns true, or returns false when the file ends
  // before the first word of a record.
  bool next(PositionRecord& record);

  // Complete records read so far.
  std::size_t records() const { return _records; }
  const std::string& path() const { return _path; }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  // The next word, or an empty view at the end of the file. The view stays
  // valid until the next call.
  std::string_view word();
  bool refill();
  [[noreturn]] void fail(const std::string& problem) const;

  std::string _path;
  std::unique_ptr<std::FILE, Closer> _file;
  std::vector<char> _buffer;
  std::size_t _begin = 0;  // unread part of the buffer: [_begin, _end)
  std::size_t _end = 0;
  bool _eof = false;
  std::size_t _records = 0;
  std::size_t _line = 1;       // line of the next unread character
  std::size_t _word_line = 1;  // line of the word last returned
};
