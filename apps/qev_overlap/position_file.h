// Reader of a position file: records of 13 white-space separated words
// (blanks, tabs and line breaks alike; a record may span lines): a type
// name, the translation x y z in Angstrom, then the three rows of a 3 x 3
// orientation. Row 1 is only echoed; row 2 is the molecule's in-plane vector
// and row 3 its normal.
//
// The file is held in memory whole (mapped where it can be), so reading is
// split in two: next_text finds where the next record's words are, in file
// order, and parse turns such a text into numbers. parse is const and may
// run on any thread for texts found earlier; the texts stay valid as long as
// the reader. next does both at once.
//
// Failures are std::runtime_error naming the file: a file that cannot be
// opened or read, or is not a regular file (constructor; a FIFO is refused
// without waiting for a writer), and, from parse and next, a word that is not
// a finite decimal number where a number belongs, a translation whose value
// in bohr is beyond the range of a double, or a file that ends inside a
// record (each with the record number, counted from 1, and the line). A
// bad number before the end of the file is reported before the end. The
// message quotes the bad word with its control bytes as \xNN.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

struct PositionRecord {
  std::string name;
  std::array<double, 3> translation;  // Angstrom
  std::array<std::array<double, 3>, 3> rows;
};

// Where one record stands in the file.
struct PositionText {
  const char* begin = nullptr;  // its first word (the type name)
  const char* end = nullptr;    // just after its last word
  std::size_t line = 0;         // line of the first word, from 1
  std::size_t number = 0;       // record number, from 1
  int words = 0;                // 13, fewer when the file ends inside it
  std::string_view name;
};

class PositionFile {
 public:
  explicit PositionFile(const std::string& path);
  ~PositionFile();
  PositionFile(const PositionFile&) = delete;
  PositionFile& operator=(const PositionFile&) = delete;

  // The words of the next record, or false when the file ends before the
  // first word of one.
  bool next_text(PositionText& text);
  // The record of a text found by next_text; throws the malformed and the
  // incomplete record's messages.
  void parse(const PositionText& text, PositionRecord& record) const;
  // next_text and parse.
  bool next(PositionRecord& record);

  // Records found so far (each one complete unless parse refused it).
  std::size_t records() const { return _records; }
  const std::string& path() const { return _path; }

 private:
  [[noreturn]] void fail(std::size_t record, std::size_t line, const std::string& problem) const;

  std::string _path;
  const char* _data = nullptr;  // the whole file
  std::size_t _size = 0;
  bool _mapped = false;
  std::string _copy;  // the content when it could not be mapped
  std::size_t _at = 0;    // first unread byte
  std::size_t _line = 1;  // line of the byte at _at
  std::size_t _records = 0;
};
