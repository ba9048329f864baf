#include "position_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

constexpr std::size_t kChunk = 1 << 16;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The whole word must be one finite decimal number, as a formatted read of
// a double would take it (an optional leading '+' included).
bool to_number(std::string_view word, double& value) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  const std::from_chars_result r = std::from_chars(first, last, value);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

const char* const kRowNames[3] = {"orientation row 1", "orientation row 2",
                                   "orientation row 3"};

}  // namespace

PositionFile::PositionFile(const std::string& path)
    : _path(path), _file(std::fopen(path.c_str(), "r")), _buffer(kChunk) {
  if (!_file)
    throw std::runtime_error("cannot open position file " + path + ": " + std::strerror(errno));
}

bool PositionFile::refill() {
  if (_eof) return false;
  // Keep the unread tail (a word cut by the chunk boundary) at the front.
  const std::size_t kept = _end - _begin;
  if (kept > 0 && _begin > 0) std::memmove(_buffer.data(), _buffer.data() + _begin, kept);
  _begin = 0;
  _end = kept;
  if (_buffer.size() - _end < kChunk / 2) _buffer.resize(_buffer.size() * 2);
  const std::size_t got = std::fread(_buffer.data() + _end, 1, _buffer.size() - _end, _file.get());
  if (got == 0) {
    if (std::ferror(_file.get())) fail("read error");
    _eof = true;
    return false;
  }
  _end += got;
  return true;
}

std::string_view PositionFile::word() {
  for (;;) {
    while (_begin < _end && is_space(_buffer[_begin])) {
      if (_buffer[_begin] == '\n') ++_line;
      ++_begin;
    }
    if (_begin < _end) break;
    if (!refill()) return {};
  }
  std::size_t stop = _begin;
  for (;;) {
    while (stop < _end && !is_space(_buffer[stop])) ++stop;
    if (stop < _end || _eof) break;
    // refill moves the unread part to the front, also when nothing follows.
    const std::size_t offset = stop - _begin;
    const bool more = refill();
    stop = _begin + offset;
    if (!more) break;
  }
  _word_line = _line;
  const std::string_view result(_buffer.data() + _begin, stop - _begin);
  _begin = stop;
  return result;
}

void PositionFile::fail(const std::string& problem) const {
  throw std::runtime_error("position file " + _path + ", record " + std::to_string(_records + 1) +
                           " (line " + std::to_string(_word_line) + "): " + problem);
}

bool PositionFile::next(PositionRecord& record) {
  const std::string_view name = word();
  if (name.empty()) return false;
  record.name.assign(name);

  int count = 1;
  auto number = [&](const char* what) {
    const std::string_view w = word();
    if (w.empty())
      fail("the file ends inside the record (" + std::to_string(count) + " of 13 words)");
    double value;
    if (!to_number(w, value))
      fail("\"" + std::string(w) + "\" is not a number (" + what + ")");
    ++count;
    return value;
  };
  for (double& v : record.translation) v = number("translation");
  for (int i = 0; i < 3; ++i) {
    for (double& v : record.rows[i]) v = number(kRowNames[i]);
  }
  ++_records;
  return true;
}
