/*
 * Formats into a stack buffer, and again straight into the string for text of 256 characters or
 * more.
 */
#include "text_format.h"

#include <cstdarg>
#include <cstdio>

void append_printf(std::string& out, const char* format, ...) {
  char line[256];
  va_list args, again;
  va_start(args, format);
  // The first vsnprintf uses up args, so a second one needs this copy.
  va_copy(again, args);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof line) {
    out.append(line, static_cast<std::size_t>(n));
  } else if (n > 0) {
    const std::size_t at = out.size();
    // One byte extra for the terminating NUL, dropped again below.
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(&out[at], static_cast<std::size_t>(n) + 1, format, again);
    out.resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}
