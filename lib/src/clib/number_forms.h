// The one form of real that is read without the general conversion, the
// form nearly every value of the quantum-chemistry files is written in.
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

}  // namespace number_detail

#undef TAVRO_CLIB_INLINE
#undef TAVRO_CLIB_EIGHT_DIGITS

}  // namespace clib
