// The rules by which the programs turn words of their input files and
// command lines into numbers. Each rule is named for what it accepts:
//
//   leading_int    a leading integer: as strtol reads it in base 10 (white
//                  space skipped, one sign, decimal digits), the rest of
//                  the word ignored; it must fit in an int.
//   int_word       the word is exactly one such integer.
//   whole_int      a whole-word integer: blanks and tabs before it, blanks,
//                  tabs and line ends after it, nothing else.
//   leading_real   a real word: as strtod reads it (the longest number at
//                  the start of the word, the rest ignored); it must be
//                  finite, while a value below the smallest double rounds
//                  as strtod rounds it.
//   leading_real_in_range
//                  as leading_real, but a value strtod reports out of
//                  range (beyond or below the doubles) is refused, as
//                  std::stod refuses it.
//   real_word      the word is exactly one real of leading_real.
//   whole_real     a whole-word real: blanks and tabs before it, blanks,
//                  tabs and line ends after it, nothing else.
//
// With `d_exponent` a word reads as if every 'D' in it were 'e', so that
// Fortran exponents ("0.1234D-02") read as exponents. The readers convert
// tens of millions of values per run: the short decimals the files print
// take one exact IEEE operation each, std::from_chars the other common forms
// (correctly rounded, as strtod), and every other form goes to the C library
// itself, so the results never differ from it.
#pragma once

#include <cstddef>
#include <string_view>

#include "clib/number_forms.h"

namespace clib {

// Why a word gave no number.
enum class NumberFault { none, no_number, out_of_range };

namespace number_detail {
std::size_t general_int(std::string_view word, int* value, NumberFault* fault);
std::size_t general_real(std::string_view word, double* value, bool d_exponent, NumberFault* fault);
}  // namespace number_detail

// The number of characters the rule took from `word`, or 0 (then `*fault`,
// when given, says why, and `*value` is left as it was).
//
// Plain words of up to nine digits (the row and column numbers of every
// line of a block) are read without the general conversion, and so are
// the short decimals the files print (number_forms.h).
inline std::size_t leading_int(std::string_view word, int* value, NumberFault* fault = nullptr) {
  if (!word.empty() && word.size() <= 9) {
    int v = 0;
    std::size_t i = 0;
    for (; i < word.size() && static_cast<unsigned char>(word[i] - '0') < 10; ++i) v = v * 10 + (word[i] - '0');
    if (i == word.size()) {
      *value = v;
      if (fault != nullptr) *fault = NumberFault::none;
      return i;
    }
  }
  return number_detail::general_int(word, value, fault);
}
inline std::size_t leading_real(std::string_view word, double* value, bool d_exponent = false,
                                NumberFault* fault = nullptr) {
  const char* begin = word.data();
  if (const std::size_t used = number_detail::short_decimal(begin, begin + word.size(), value, d_exponent)) {
    if (fault != nullptr) *fault = NumberFault::none;
    return used;
  }
  return number_detail::general_real(word, value, d_exponent, fault);
}
std::size_t leading_real_in_range(std::string_view word, double* value, NumberFault* fault = nullptr);

bool int_word(std::string_view word, int* value = nullptr);
bool real_word(std::string_view word, double* value = nullptr, bool d_exponent = false);

bool whole_int(std::string_view text, int* value);
bool whole_real(std::string_view text, double* value, bool d_exponent = false);

}  // namespace clib
