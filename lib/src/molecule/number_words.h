// Whole-word number conversion for the model's readers: the word (blanks
// and line ends around it allowed) must be one number and nothing else, so
// that "1.5x" or a field cut in the middle is refused rather than read in
// part. Conversions as strtod makes them; with `d_exponent` a Fortran "D"
// exponent reads as "e". Infinities, NaN and values beyond the double
// range are refused too.
#pragma once

#include <string_view>

namespace molecule_detail {

bool whole_double(std::string_view word, double* value, bool d_exponent = false);

}  // namespace molecule_detail
