// Erasing the leading or trailing characters of a given set from a string:
// the one rule behind every trimming variant of the library, which differ
// only in their sets.
#pragma once

#include <string>

namespace clib::detail {

inline std::string& erase_leading(std::string& s, const char* set) {
  s.erase(0, s.find_first_not_of(set));  // npos erases everything
  return s;
}

inline std::string& erase_trailing(std::string& s, const char* set) {
  const std::size_t last = s.find_last_not_of(set);
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

}  // namespace clib::detail
