// Number conversions of the readers, as the C library's strtol and strtod
// make them (leading white space skipped, the longest number at the start of
// the word taken, the rest ignored), without building a string per word.
// A real that is not finite (nan, inf, a value beyond the range of double)
// is no number here.
//
// The readers convert tens of millions of values per run: std::from_chars
// takes the common forms (correctly rounded, as strtod), and every other form
// goes to the C library itself, so the results never differ from it.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm::detail {

// The number of characters the conversion took from `word`, or 0 when the
// word does not start with a number (an integer that fits an int, a finite
// real).
std::size_t scan_int(std::string_view word, int* value);
// With `d_exponent`, the word reads as if every 'D' in it were 'e', so that
// Fortran exponents ("0.1234D-02") read as exponents.
std::size_t scan_real(std::string_view word, double* value, bool d_exponent = false);

// Plain words of up to nine digits (the row and column numbers of every
// line of a block) are read here; the rest as scan_int reads them.
inline bool word_to_int(std::string_view word, int* value) {
  if (!word.empty() && word.size() <= 9) {
    int v = 0;
    std::size_t i = 0;
    for (; i < word.size() && static_cast<unsigned char>(word[i] - '0') < 10; ++i) v = v * 10 + (word[i] - '0');
    if (i == word.size()) {
      *value = v;
      return true;
    }
  }
  return scan_int(word, value) != 0;
}
inline bool word_to_double(std::string_view word, double* value, bool d_exponent = false) {
  return scan_real(word, value, d_exponent) != 0;
}

namespace number_detail {

static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not use wider intermediates");
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define TAVRO_QM_EIGHT_DIGITS 1
// Whether the eight bytes at `at` are all digits; `eight` gets them.
inline bool eight_digits(const char* at, std::uint64_t* eight) {
  std::memcpy(eight, at, 8);
  return (((*eight & 0xF0F0F0F0F0F0F0F0) | (((*eight + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
          0x3333333333333333);
}
// The value of eight digits, the first the most significant.
inline std::uint64_t eight_value(std::uint64_t eight) {
  eight -= 0x3030303030303030;
  eight = eight * 10 + (eight >> 8);
  eight = (((eight & 0x000000FF000000FF) * 0x000F424000000064) +
           (((eight >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
          32;
  return eight & 0xFFFFFFFF;
}
#endif

#if defined(__GNUC__)
#define TAVRO_QM_INLINE inline __attribute__((always_inline))
#else
#define TAVRO_QM_INLINE inline
#endif

// The form of nearly every value of the files, "-d.ddddddddE+dd" (E, e or
// D), read without loops: the same digits and power as short_decimal takes,
// so the same double. The characters used, or 0 for any other form. Inlined
// where the values of a block are read: it runs tens of millions of times.
TAVRO_QM_INLINE std::size_t common_form(const char* p, const char* end, double* value, bool d_exponent) {
#ifdef TAVRO_QM_EIGHT_DIGITS
  const bool negative = p != end && *p == '-';
  const char* q = p + negative;
  std::uint64_t eight = 0;
  bool form = false;
#ifdef __SSE2__
  if (end - q >= 16) {
    // Which of the 16 bytes are digits, all at once: 0 and 2-9 (the
    // mantissa), 12 and 13 (the exponent), not 14.
    const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _mm_set1_epi8('0'));
    const unsigned digits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
    form = (digits & 0x73FD) == 0x33FD;
    std::memcpy(&eight, q + 2, 8);
  } else
#endif
  {
    form = end - q >= 14 && is_digit(q[0]) && eight_digits(q + 2, &eight) && is_digit(q[12]) && is_digit(q[13]) &&
           (end - q == 14 || !is_digit(q[14]));
  }
  if (!form || q[1] != '.' || !(q[10] == 'E' || q[10] == 'e' || (d_exponent && q[10] == 'D')) ||
      !(q[11] == '-' || q[11] == '+'))
    return 0;
  const std::uint64_t m = static_cast<std::uint64_t>(q[0] - '0') * 100000000 + eight_value(eight);
  const int exponent = (q[12] - '0') * 10 + (q[13] - '0');
  const int power = (q[11] == '-' ? -exponent : exponent) - 8;
  if (m != 0 && (power < -22 || power > 22)) return 0;
  double v = static_cast<double>(m);
  if (m != 0) v = power < 0 ? v / kPowersOfTen[-power] : v * kPowersOfTen[power];
  *value = negative ? -v : v;
  return static_cast<std::size_t>(q + 14 - p);
#else
  (void)p, (void)end, (void)value, (void)d_exponent;
  return 0;
#endif
}

}  // namespace number_detail

#undef TAVRO_QM_INLINE
#undef TAVRO_QM_EIGHT_DIGITS

// The short decimals the files are made of ("-1.23456789E-02", "0.1D+01"):
// at most 19 digits and a power of ten within 10^+-22. When the digits form
// an integer m not above 2^53, m and the power are exact doubles and one
// IEEE multiplication or division gives the correctly rounded value, the one
// strtod gives. Reads from `p` on and returns the characters used, or 0 for
// any other form (the general conversion then decides).
inline std::size_t short_decimal(const char* p, const char* end, double* value, bool d_exponent) {
  using number_detail::is_digit;
  using number_detail::kPowersOfTen;
  if (const std::size_t used = number_detail::common_form(p, end, value, d_exponent)) return used;
  const char* s = p;
  const bool negative = s != end && *s == '-';
  if (s != end && (*s == '-' || *s == '+')) ++s;
  std::uint64_t m = 0;
  const char* int_begin = s;
  for (; s != end && is_digit(*s); ++s) m = m * 10 + static_cast<unsigned>(*s - '0');
  const long int_digits = s - int_begin;
  long fraction_digits = 0;
  if (s != end && *s == '.') {
    const char* fraction = ++s;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Eight fraction digits at a time (most values have eight or more); a
    // following letter or blank is seen before eight bytes are tested.
    while (end - s >= 8 && is_digit(*s) && int_digits + (s - fraction) + 8 <= 19) {
      std::uint64_t eight;
      if (!number_detail::eight_digits(s, &eight)) break;
      m = m * 100000000 + number_detail::eight_value(eight);
      s += 8;
    }
#endif
    for (; s != end && is_digit(*s); ++s) m = m * 10 + static_cast<unsigned>(*s - '0');
    fraction_digits = s - fraction;
  }
  const long digits = int_digits + fraction_digits;
  if (digits == 0 || digits > 19) return 0;
  // "0x..." is hexadecimal to strtod.
  if (int_digits == 1 && fraction_digits == 0 && *int_begin == '0' && s != end && (*s == 'x' || *s == 'X'))
    return 0;
  long exponent = 0;
  if (s != end && (*s == 'e' || *s == 'E' || (d_exponent && *s == 'D'))) {
    const char* e = s + 1;
    const bool negative_exponent = e != end && *e == '-';
    if (e != end && (*e == '-' || *e == '+')) ++e;
    if (e != end && is_digit(*e)) {  // else the letter is not part of the number
      for (; e != end && is_digit(*e); ++e)
        if (exponent < 100000) exponent = exponent * 10 + (*e - '0');
      if (negative_exponent) exponent = -exponent;
      s = e;
    }
  }
  if (m > (std::uint64_t(1) << 53)) return 0;
  double v = static_cast<double>(m);
  if (m != 0) {
    const long power = exponent - fraction_digits;
    if (power < -22 || power > 22) return 0;
    v = power < 0 ? v / kPowersOfTen[-power] : v * kPowersOfTen[power];
  }
  *value = negative ? -v : v;
  return static_cast<std::size_t>(s - p);
}

// The words of a text separated by blanks and tabs read as reals, one by
// one, each as scan_real reads it, in one pass over the text.
class RealWords {
 public:
  RealWords(std::string_view text, bool d_exponent)
      : at_(text.data()), end_(text.data() + text.size()), d_exponent_(d_exponent) {}
  // 1 with the next value; 0 when no word is left; -1 when the next word
  // (in `word`) does not start with a number.
  int next(double* value, std::string_view* word) {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t')) ++at_;
    if (at_ == end_) return 0;
    const char* begin = at_;
    std::size_t used = number_detail::common_form(begin, end_, value, d_exponent_);
    if (used == 0) used = short_decimal(begin, end_, value, d_exponent_);
    if (used != 0 && (begin + used == end_ || begin[used] == ' ' || begin[used] == '\t')) {
      at_ = begin + used;
      return 1;
    }
    return next_slow(begin, value, word);
  }

 private:
  int next_slow(const char* begin, double* value, std::string_view* word);

  const char* at_;
  const char* end_;
  bool d_exponent_;
};

// True when the whole word is one number of that kind.
inline bool is_int_word(std::string_view word) {
  int v = 0;
  return !word.empty() && scan_int(word, &v) == word.size();
}
inline bool is_real_word(std::string_view word) {
  double v = 0;
  return !word.empty() && scan_real(word, &v) == word.size();
}

}  // namespace qm::detail
