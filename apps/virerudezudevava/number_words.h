// The two ways this program turns text into an int.
#pragma once

#include <optional>
#include <string>

namespace vv {

// Counts, adjustments and option values: the leading decimal integer of the
// text (leading white space and one sign allowed, reading stops at the first
// other character), 0 when the text does not start with a number. Values
// beyond the range of int are clamped to it.
int leading_int(const char* text);
inline int leading_int(const std::string& text) { return leading_int(text.c_str()); }

// Batch-list positions: the word must begin (after optional white space and
// one sign) with a decimal integer that fits in an int; the rest is ignored.
// Empty when it does not.
std::optional<int> strict_int(const std::string& word);

}  // namespace vv
