// Fixed-length text buffers of the routine-style modules (string_module.h,
// file_module.h).
//
// A buffer is one std::string whose size() is the buffer's length; it is
// always blank-padded on the right, never shorter than its length. Routines
// that return text return a new buffer of the length their documentation
// gives; routines that fill a buffer argument keep its length (cut or pad).
// Positions in and out of the routines count from 1, as the routines
// describe them (position p is s[p - 1]); 0 means "none". Integer
// out-arguments are references. Only the blank (32) counts as blank: a tab
// is an ordinary character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "recio/format.h"

namespace flib {

// The text cut or blank-padded to n characters: assignment to a buffer of
// length n.
inline std::string assign(std::string_view text, std::size_t n) { return recio::fit(text, n); }

// Position of the last non-blank character; 0 for an all-blank buffer.
inline int len_trim(std::string_view s) {
  const std::size_t p = s.find_last_not_of(' ');
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// The buffer up to its last non-blank character.
inline std::string trim(std::string_view s) { return std::string(s.substr(0, static_cast<std::size_t>(len_trim(s)))); }

// The leading blanks moved to the end; the length stays.
inline std::string adjustl(std::string_view s) {
  const std::size_t p = s.find_first_not_of(' ');
  if (p == std::string_view::npos) return std::string(s);
  return assign(s.substr(p), s.size());
}

}  // namespace flib
