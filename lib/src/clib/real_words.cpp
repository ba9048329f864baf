/*
 * Converts the words that the inline fast path of next does not take whole.
 */
#include "clib/real_words.h"

namespace clib {

int RealWords::next_word(const char* begin, double* value, std::string_view* word) {
  const char* stop = begin;
  while (stop != end_ && *stop != ' ' && *stop != '\t') ++stop;
  *word = std::string_view(begin, static_cast<std::size_t>(stop - begin));
  // Moves past the word even when it is then refused with -1.
  at_ = stop;
  return leading_real(*word, value, d_exponent_) != 0 ? 1 : -1;
}

}  // namespace clib
