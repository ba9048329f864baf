#include "molecule/fixed_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace fixed_format {

namespace {

constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

char* put_snprintf(char* at, double value, unsigned width, unsigned decimals) {
  const int n = std::snprintf(at, kMaxField, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), value);
  return at + (n > 0 ? n : 0);
}

}  // namespace

char* put_right(char* at, const char* text, std::size_t size, unsigned width) {
  if (size < width) {
    std::memset(at, ' ', width - size);
    at += width - size;
  }
  std::memcpy(at, text, size);
  return at + size;
}

char* put_unsigned(char* at, unsigned value, unsigned width) {
  char digits[16];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return put_right(at, p, static_cast<std::size_t>(end - p), width);
}

char* put_fixed(char* at, double value, unsigned width, unsigned decimals) {
  // Below 1e6 the scaled magnitude stays under 1e12, whose product with the
  // power of ten errs by less than 1.2e-4 of a unit; away from a tie by
  // more than that, rounding the product rounds the exact value the same way.
  const double magnitude = std::fabs(value);
  if (decimals > 6 || !(magnitude < 1e6)) return put_snprintf(at, value, width, decimals);
  const double scaled = magnitude * kPowers[decimals];
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-3) return put_snprintf(at, value, width, decimals);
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
  return put_right(at, p, static_cast<std::size_t>(end - p), width);
}

void append_right(std::string& out, const std::string& text, unsigned width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void append_unsigned(std::string& out, unsigned value, unsigned width) {
  char field[kMaxField];
  out.append(field, static_cast<std::size_t>(put_unsigned(field, value, width) - field));
}

void append_fixed(std::string& out, double value, unsigned width, unsigned decimals) {
  char field[kMaxField];
  out.append(field, static_cast<std::size_t>(put_fixed(field, value, width, decimals) - field));
}

}  // namespace fixed_format
