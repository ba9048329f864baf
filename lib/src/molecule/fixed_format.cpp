#include "molecule/fixed_format.h"

#include <cmath>
#include <cstdio>

namespace fixed_format {

namespace {

constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

void append_snprintf(std::string& out, double value, unsigned width, unsigned decimals) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), value);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof text) {
    out.append(text, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%*.*f", static_cast<int>(width), static_cast<int>(decimals), value);
  big.pop_back();
  out += big;
}

}  // namespace

void append_right(std::string& out, const char* text, std::size_t size, unsigned width) {
  if (size < width) out.append(width - size, ' ');
  out.append(text, size);
}

void append_right(std::string& out, const std::string& text, unsigned width) {
  append_right(out, text.data(), text.size(), width);
}

void append_unsigned(std::string& out, unsigned value, unsigned width) {
  char digits[16];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  append_right(out, p, static_cast<std::size_t>(end - p), width);
}

void append_fixed(std::string& out, double value, unsigned width, unsigned decimals) {
  // Below 1e6 the scaled magnitude stays under 1e12, whose product with the
  // power of ten errs by less than 1.2e-4 of a unit; away from a tie by
  // more than that, rounding the product rounds the exact value the same way.
  const double magnitude = std::fabs(value);
  if (decimals > 6 || !(magnitude < 1e6)) return append_snprintf(out, value, width, decimals);
  const double scaled = magnitude * kPowers[decimals];
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-3) return append_snprintf(out, value, width, decimals);
  unsigned long long units = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);

  char digits[40];
  char* end = digits + sizeof digits;
  char* p = end;
  for (unsigned k = 0; k < decimals; ++k) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (std::signbit(value)) *--p = '-';  // printf keeps the sign of -0.0 and of values rounding to zero
  append_right(out, p, static_cast<std::size_t>(end - p), width);
}

}  // namespace fixed_format
