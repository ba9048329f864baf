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

// The leading integer of `text` and where it stops; empty when there is
// none or it does not fit in an int.
std::optional<int> leading(const char* text, const char** stop) {
  if (!starts_with_number(text)) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return std::nullopt;
  *stop = end;
  return static_cast<int>(value);
}

}  // namespace

std::optional<int> strict_int(const std::string& word) {
  const char* stop = nullptr;
  return leading(word.c_str(), &stop);
}

std::optional<int> whole_int(const std::string& text) {
  // Inside the text an embedded NUL would end the conversion early.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  const char* stop = nullptr;
  const std::optional<int> value = leading(p, &stop);
  if (!value || std::isspace(static_cast<unsigned char>(*p))) return std::nullopt;
  for (; *stop != '\0'; ++stop)
    if (*stop != ' ' && *stop != '\t' && *stop != '\r' && *stop != '\n') return std::nullopt;
  return value;
}

std::string shown(const std::string& text) {
  std::string out = text.substr(0, 40);
  for (char& c : out)
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  return text.size() > out.size() ? out + "..." : out;
}

}  // namespace vv
