// The two ways this program turns text into an int, and how such text is
// shown when it is refused.
#pragma once

#include <optional>
#include <string>

namespace vv {

// Option values: the text must begin (after optional white space and one
// sign) with a decimal integer that fits in an int; the rest is ignored.
// Empty when it does not.
std::optional<int> strict_int(const std::string& word);

// Lines of the list files: the whole line, but for blanks and tabs around it
// and its line end, is one decimal integer (one sign allowed) that fits in
// an int. Empty otherwise, so that words, binary bytes and text after the
// number are refused rather than read as 0 or as the leading digits.
std::optional<int> whole_int(const std::string& text);

// `text` as it may be shown in a message: at most 40 characters, each byte
// that is not printable as '?'.
std::string shown(const std::string& text);

}  // namespace vv
