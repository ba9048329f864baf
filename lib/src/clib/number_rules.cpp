#include "clib/number_rules.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace clib {

namespace {

// The word as a C string, with D read as e when asked; short words stay on
// the stack.
class CWord {
 public:
  CWord(std::string_view word, bool d_exponent) {
    char* text = word.size() < sizeof small_ ? small_ : (large_.resize(word.size()), &large_[0]);
    for (std::size_t i = 0; i < word.size(); ++i) text[i] = d_exponent && word[i] == 'D' ? 'e' : word[i];
    text[word.size()] = '\0';
    text_ = text;
  }
  const char* c_str() const { return text_; }

 private:
  char small_[64];
  std::string large_;
  const char* text_;
};

std::size_t refused(NumberFault why, NumberFault* fault) {
  if (fault != nullptr) *fault = why;
  return 0;
}

std::size_t taken(std::size_t used, NumberFault* fault) {
  if (fault != nullptr) *fault = NumberFault::none;
  return used;
}

// The real of the C library and whether it reported the value out of
// range; 0 characters when the word does not start with a number.
std::size_t c_library_real(std::string_view word, double* value, bool d_exponent, bool* out_of_range) {
  const CWord text(word, d_exponent);
  char* stop = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &stop);
  *out_of_range = errno == ERANGE;
  if (stop == text.c_str()) return 0;
  *value = v;
  return static_cast<std::size_t>(stop - text.c_str());
}

// std::from_chars reads the other common forms, correctly rounded as
// strtod; what it does not take (a leading '+' or blank, hexadecimal,
// values it finds beyond the range) goes to strtod itself.
std::size_t any_real(std::string_view word, double* value, bool d_exponent, bool* out_of_range) {
  *out_of_range = false;
  if (d_exponent && word.find('D') != std::string_view::npos) {
    char text[64];
    if (word.size() > sizeof text) return c_library_real(word, value, true, out_of_range);
    for (std::size_t i = 0; i < word.size(); ++i) text[i] = word[i] == 'D' ? 'e' : word[i];
    return any_real(std::string_view(text, word.size()), value, false, out_of_range);
  }
  const char* begin = word.data();
  const char* end = begin + word.size();
  const std::size_t sign = begin != end && (*begin == '-' || *begin == '+') ? 1 : 0;
  const bool hexadecimal =
      word.size() > sign + 1 && begin[sign] == '0' && (begin[sign + 1] == 'x' || begin[sign + 1] == 'X');
  if (!hexadecimal) {
    const std::from_chars_result r = std::from_chars(begin, end, *value);
    if (r.ec == std::errc()) return static_cast<std::size_t>(r.ptr - begin);
  }
  return c_library_real(word, value, false, out_of_range);
}

// Blanks and tabs before the number, blanks, tabs and line ends after it.
// Empty when the text holds a NUL, which would end a C conversion early.
bool number_part(std::string_view text, std::string_view* part) {
  if (text.find('\0') != std::string_view::npos) return false;
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  if (last == std::string_view::npos || last < begin) return false;
  *part = text.substr(begin, last + 1 - begin);
  // Other white space would be skipped by the C conversion: no number
  // starts with it.
  const unsigned char first = static_cast<unsigned char>((*part)[0]);
  return !(first == '\r' || first == '\n' || first == '\v' || first == '\f');
}

}  // namespace

namespace number_detail {

std::size_t general_int(std::string_view word, int* value, NumberFault* fault) {
  const char* begin = word.data();
  int v = 0;
  const std::from_chars_result r = std::from_chars(begin, begin + word.size(), v);
  if (r.ec == std::errc()) {
    *value = v;
    return taken(static_cast<std::size_t>(r.ptr - begin), fault);
  }
  const CWord text(word, false);
  char* stop = nullptr;
  errno = 0;
  const long l = std::strtol(text.c_str(), &stop, 10);
  if (stop == text.c_str()) return refused(NumberFault::no_number, fault);
  if (errno == ERANGE || l < INT_MIN || l > INT_MAX) return refused(NumberFault::out_of_range, fault);
  *value = static_cast<int>(l);
  return taken(static_cast<std::size_t>(stop - text.c_str()), fault);
}

std::size_t general_real(std::string_view word, double* value, bool d_exponent, NumberFault* fault) {
  // "nan", "inf" and values beyond the range of double are no data of any
  // calculation: they would reach the results unseen.
  double v = 0.0;
  bool out_of_range = false;
  const std::size_t used = any_real(word, &v, d_exponent, &out_of_range);
  if (used == 0) return refused(NumberFault::no_number, fault);
  if (!std::isfinite(v)) return refused(NumberFault::out_of_range, fault);
  *value = v;
  return taken(used, fault);
}

}  // namespace number_detail

std::size_t leading_real_in_range(std::string_view word, double* value, NumberFault* fault) {
  double v = 0.0;
  bool out_of_range = false;
  const std::size_t used = c_library_real(word, &v, false, &out_of_range);
  if (used == 0) return refused(NumberFault::no_number, fault);
  if (out_of_range || !std::isfinite(v)) return refused(NumberFault::out_of_range, fault);
  *value = v;
  return taken(used, fault);
}

bool int_word(std::string_view word, int* value) {
  int v = 0;
  if (word.empty() || leading_int(word, &v) != word.size()) return false;
  if (value != nullptr) *value = v;
  return true;
}

bool real_word(std::string_view word, double* value, bool d_exponent) {
  double v = 0.0;
  if (word.empty() || leading_real(word, &v, d_exponent) != word.size()) return false;
  if (value != nullptr) *value = v;
  return true;
}

bool whole_int(std::string_view text, int* value) {
  std::string_view part;
  return number_part(text, &part) && int_word(part, value);
}

bool whole_real(std::string_view text, double* value, bool d_exponent) {
  std::string_view part;
  return number_part(text, &part) && real_word(part, value, d_exponent);
}

}  // namespace clib
