// The forms of real that are read without the general conversion: the
// short decimals the quantum-chemistry files print, and among them the form
// nearly every value of the files is written in. std::from_chars gives the
// same doubles, but takes two to three times as long on the short forms the
// programs print (the D exponents of the overlap, the fixed decimals of the
// coefficients).
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace clib {

namespace number_detail {

static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not use wider intermediates");
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define TAVRO_CLIB_EIGHT_DIGITS 1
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
#define TAVRO_CLIB_INLINE inline __attribute__((always_inline))
#else
#define TAVRO_CLIB_INLINE inline
#endif

// The form of nearly every value of the files, "-d.ddddddddE+dd" (E, e or
// D), read without loops. Its nine digits m and its power of ten within
// 10^+-22 are exact doubles, so one IEEE multiplication or division gives
// the correctly rounded value, the one strtod gives. The characters used,
// or 0 for any other form. Inlined where the values of a block are read: it
// runs tens of millions of times.
TAVRO_CLIB_INLINE std::size_t common_form(const char* p, const char* end, double* value, bool d_exponent) {
#ifdef TAVRO_CLIB_EIGHT_DIGITS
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

// The short decimals the files are made of ("-1.23456789E-02", "0.1D+01"):
// at most 19 digits and a power of ten within 10^+-22. When the digits form
// an integer m not above 2^53, m and the power are exact doubles and one
// IEEE multiplication or division gives the correctly rounded value, the one
// strtod gives. Reads from `p` on and returns the characters used, or 0 for
// any other form (the general conversion then decides).
inline std::size_t short_decimal(const char* p, const char* end, double* value, bool d_exponent) {
  if (const std::size_t used = common_form(p, end, value, d_exponent)) return used;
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
      if (!eight_digits(s, &eight)) break;
      m = m * 100000000 + eight_value(eight);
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

}  // namespace number_detail

#undef TAVRO_CLIB_INLINE
#undef TAVRO_CLIB_EIGHT_DIGITS

}  // namespace clib
