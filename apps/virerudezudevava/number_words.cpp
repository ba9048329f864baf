#include "number_words.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vv {

namespace {

bool starts_with_number(const char* text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' || *p == '-') ++p;
  return std::isdigit(static_cast<unsigned char>(*p)) != 0;
}

}  // namespace

int leading_int(const char* text) {
  if (!starts_with_number(text)) return 0;
  errno = 0;
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::optional<int> strict_int(const std::string& word) {
  if (!starts_with_number(word.c_str())) return std::nullopt;
  errno = 0;
  const long value = std::strtol(word.c_str(), nullptr, 10);
  if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace vv
