#include "qm/qm_number_words.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <string>

// The short decimals are converted with one IEEE operation each.
namespace qm::detail {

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

std::size_t c_library_int(std::string_view word, int* value) {
  const CWord text(word, false);
  char* stop = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &stop, 10);
  if (stop == text.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
  *value = static_cast<int>(v);
  return static_cast<std::size_t>(stop - text.c_str());
}

std::size_t c_library_real(std::string_view word, double* value, bool d_exponent) {
  const CWord text(word, d_exponent);
  char* stop = nullptr;
  const double v = std::strtod(text.c_str(), &stop);
  if (stop == text.c_str()) return 0;
  *value = v;
  return static_cast<std::size_t>(stop - text.c_str());
}

}  // namespace

std::size_t scan_int(std::string_view word, int* value) {
  const char* begin = word.data();
  const std::from_chars_result r = std::from_chars(begin, begin + word.size(), *value);
  if (r.ec == std::errc()) return static_cast<std::size_t>(r.ptr - begin);
  return c_library_int(word, value);
}

namespace {

// std::from_chars reads the other common forms, correctly rounded as strtod;
// what it does not take (a leading '+' or blank, hexadecimal, values beyond
// the range) goes to strtod itself, so the results never differ.
std::size_t general_real(std::string_view word, double* value, bool d_exponent) {
  if (d_exponent && word.find('D') != std::string_view::npos) {
    char text[64];
    if (word.size() > sizeof text) return c_library_real(word, value, true);
    for (std::size_t i = 0; i < word.size(); ++i) text[i] = word[i] == 'D' ? 'e' : word[i];
    return general_real(std::string_view(text, word.size()), value, false);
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
  return c_library_real(word, value, false);
}

}  // namespace

std::size_t scan_real(std::string_view word, double* value, bool d_exponent) {
  const std::size_t used = short_decimal(word.data(), word.data() + word.size(), value, d_exponent);
  if (used != 0) return used;
  // "nan", "inf" and values beyond the range of double are no data of any
  // calculation: they would reach the results unseen.
  double v = 0.0;
  const std::size_t general = general_real(word, &v, d_exponent);
  if (general == 0 || !std::isfinite(v)) return 0;
  *value = v;
  return general;
}

int RealWords::next_slow(const char* begin, double* value, std::string_view* word) {
  const char* stop = begin;
  while (stop != end_ && *stop != ' ' && *stop != '\t') ++stop;
  *word = std::string_view(begin, static_cast<std::size_t>(stop - begin));
  at_ = stop;
  return scan_real(*word, value, d_exponent_) != 0 ? 1 : -1;
}

}  // namespace qm::detail
