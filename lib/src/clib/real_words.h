// The words of a text separated by blanks and tabs read as reals, one by
// one, each as leading_real reads it, in one pass over the text: the loop
// of every block of numbers the readers convert.
#pragma once

#include <string_view>

#include "clib/number_forms.h"
#include "clib/number_rules.h"

namespace clib {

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
    if (used == 0) used = number_detail::short_decimal(begin, end_, value, d_exponent_);
    if (used != 0 && (begin + used == end_ || begin[used] == ' ' || begin[used] == '\t')) {
      at_ = begin + used;
      return 1;
    }
    return next_word(begin, value, word);
  }

 private:
  int next_word(const char* begin, double* value, std::string_view* word);

  const char* at_;
  const char* end_;
  bool d_exponent_;
};

}  // namespace clib
