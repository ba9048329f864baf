// How a refused line or word of an input file is quoted in a message.
#pragma once

#include <string>

namespace vv {

// `text` as it may be shown in a message: at most 40 characters, each byte
// that is not printable as '?'.
std::string shown(const std::string& text);

}  // namespace vv
