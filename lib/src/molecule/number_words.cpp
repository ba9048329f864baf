/*
 * Trims blanks and line ends, then accepts a word only if scan_real consumes all of it and the
 * value is finite; on refusal *value stays unwritten.
 */
#include "molecule/number_words.h"

#include <cmath>

#include "qm/qm_number_words.h"

namespace molecule_detail {

bool whole_double(std::string_view word, double* value, bool d_exponent) {
  const std::size_t begin = word.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return false;
  word = word.substr(begin, word.find_last_not_of(" \t\r\n") + 1 - begin);
  double v = 0.0;
  if (qm::detail::scan_real(word, &v, d_exponent) != word.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

}  // namespace molecule_detail
