#include "position_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "clib/tvutil_files.h"
#include "molecule/units.h"

namespace {

constexpr int kWords = 13;

struct SpaceTable {
  bool space[256] = {};
  constexpr SpaceTable() {
    for (const char c : {' ', '\t', '\n', '\r', '\v', '\f'}) space[static_cast<unsigned char>(c)] = true;
  }
};
constexpr SpaceTable kSpaces;

bool is_space(char c) { return kSpaces.space[static_cast<unsigned char>(c)]; }

constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common form of a coordinate, [-]digits[.digits] with at most 15
// significant digits: the digits as an integer and a power of ten are both
// exact doubles, so their quotient is the correctly rounded value, the one
// from_chars gives. Anything else is left to from_chars.
bool plain_decimal(const char* first, const char* last, double& value) {
  const bool negative = first != last && *first == '-';
  if (negative) ++first;
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false, any = false;
  for (const char* p = first; p != last; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      any = true;
      if (digits != 0 || c != '0') ++count;
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      if (point) ++decimals;
      if (count > 15 || decimals > 22) return false;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!any) return false;
  const double magnitude = static_cast<double>(digits) / kExactPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

// The whole word must be one finite decimal number, as a formatted read of
// a double would take it (an optional leading '+' included).
bool to_number(std::string_view word, double& value) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  if (plain_decimal(first, last, value)) return true;
  const std::from_chars_result r = std::from_chars(first, last, value);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// The word as a message quotes it: control bytes (a NUL would end the
// message where it is printed) as \xNN, every other byte as it is.
std::string shown(std::string_view word) {
  std::string text;
  for (const char c : word) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[u >> 4];
      text += kHex[u & 15];
    } else {
      text += c;
    }
  }
  return text;
}

const char* const kRowNames[3] = {"orientation row 1", "orientation row 2",
                                   "orientation row 3"};

std::string cannot(const char* what, const std::string& path) {
  return std::string("cannot ") + what + " position file " + path + ": " + std::strerror(errno);
}

}  // namespace

PositionFile::PositionFile(const std::string& path) : _path(path) {
  // Only a regular file is read: a pipe or a device such as /dev/zero need
  // not end, and the open does not wait for a FIFO's writer.
  struct stat st;
  bool not_regular = false;
  const int fd = open_regular_for_reading(path.c_str(), st, not_regular);
  if (not_regular) throw std::runtime_error("position file " + path + " is not a regular file");
  if (fd < 0) throw std::runtime_error(cannot("open", path));
  if (st.st_size > 0) {
    void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      _data = static_cast<const char*>(map);
      _size = static_cast<std::size_t>(st.st_size);
      _mapped = true;
      ::madvise(map, _size, MADV_SEQUENTIAL);
    }
  }
  if (!_mapped) {  // an empty file, or no mapping to be had
    if (!read_rest(fd, _copy)) {
      const std::string message = cannot("read", path);
      ::close(fd);
      throw std::runtime_error(message);
    }
    _data = _copy.data();
    _size = _copy.size();
  }
  ::close(fd);
}

PositionFile::~PositionFile() {
  if (_mapped) ::munmap(const_cast<char*>(_data), _size);
}

bool PositionFile::next_text(PositionText& text) {
  const char* const data = _data;
  const std::size_t size = _size;
  std::size_t at = _at, line = _line;
  int words = 0;
  for (; words < kWords; ++words) {
    while (at < size && is_space(data[at])) {
      if (data[at] == '\n') ++line;
      ++at;
    }
    if (at == size) break;
    const std::size_t first = at;
    while (at < size && !is_space(data[at])) ++at;
    if (words == 0) {
      text.begin = data + first;
      text.line = line;
      text.name = std::string_view(data + first, at - first);
    }
  }
  _at = at;
  _line = line;
  if (words == 0) return false;
  text.end = data + at;
  text.words = words;
  text.number = ++_records;
  return true;
}

void PositionFile::fail(std::size_t record, std::size_t line, const std::string& problem) const {
  throw std::runtime_error("position file " + _path + ", record " + std::to_string(record) + " (line " +
                           std::to_string(line) + "): " + problem);
}

void PositionFile::parse(const PositionText& text, PositionRecord& record) const {
  record.name.assign(text.name);
  const char* at = text.begin + text.name.size();
  std::size_t line = text.line;
  int count = 1;
  auto number = [&](const char* what, bool length) {
    if (count == text.words)
      fail(text.number, line, "the file ends inside the record (" + std::to_string(count) + " of 13 words)");
    while (is_space(*at)) {
      if (*at == '\n') ++line;
      ++at;
    }
    const char* first = at;
    while (at < text.end && !is_space(*at)) ++at;
    const std::string_view w(first, static_cast<std::size_t>(at - first));
    double value;
    if (!to_number(w, value)) fail(text.number, line, "\"" + shown(w) + "\" is not a number (" + what + ")");
    // Placed in bohr: a length finite in Angstrom may not be in bohr.
    if (length && !std::isfinite(value / kAngstromPerBohr))
      fail(text.number, line, "\"" + shown(w) + "\" Angstrom is beyond the range of a double in bohr (" + what + ")");
    ++count;
    return value;
  };
  for (double& v : record.translation) v = number("translation", true);
  for (int i = 0; i < 3; ++i) {
    for (double& v : record.rows[i]) v = number(kRowNames[i], false);
  }
}

bool PositionFile::next(PositionRecord& record) {
  PositionText text;
  if (!next_text(text)) return false;
  parse(text, record);
  return true;
}
