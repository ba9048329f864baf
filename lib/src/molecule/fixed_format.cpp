#include "molecule/fixed_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace fixed_format {

namespace {

constexpr unsigned long long kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

char* put_snprintf(char* at, double value, unsigned width, unsigned decimals) {
  const int n = std::snprintf(at, kMaxField, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), value);
  return at + (n > 0 ? n : 0);
}

// Fields are a few bytes, and the caller provides kMaxField bytes for each:
// the padding of a field up to 16 columns is one fixed-size copy of blanks
// (what lies past the field is overwritten by what follows), and digits go
// two at a time.
constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

char* pad(char* at, std::size_t size, unsigned width) {
  if (size >= width) return at;
  if (width <= sizeof kBlanks) {
    std::memcpy(at, kBlanks, sizeof kBlanks);
  } else {
    std::memset(at, ' ', width - size);
  }
  return at + (width - size);
}

struct DigitPairs {
  char pair[200] = {};
  constexpr DigitPairs() {
    for (int k = 0; k < 100; ++k) {
      pair[2 * k] = static_cast<char>('0' + k / 10);
      pair[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// Decimal digits of value, the last one just before end, as many as count.
template <class T>
void put_digits(char* end, T value, unsigned count) {
  for (; count >= 2; count -= 2) {
    const unsigned two = static_cast<unsigned>(value % 100);
    value /= 100;
    end -= 2;
    end[0] = kDigitPairs.pair[2 * two];
    end[1] = kDigitPairs.pair[2 * two + 1];
  }
  if (count > 0) *--end = static_cast<char>('0' + value % 10);
}

// Of a value below 1e19 (the limit must not wrap).
unsigned digit_count(unsigned long long value) {
  unsigned count = 1;
  for (unsigned long long limit = 10; value >= limit && count < 19; limit *= 10) ++count;
  return count;
}

}  // namespace

char* put_right(char* at, const char* text, std::size_t size, unsigned width) {
  at = pad(at, size, width);
  std::memcpy(at, text, size);
  return at + size;
}

char* put_unsigned(char* at, unsigned value, unsigned width) {
  const unsigned size = digit_count(value);
  at = pad(at, size, width);
  put_digits(at + size, value, size);
  return at + size;
}

namespace {

// put_fixed with its decimals known to the compiler (constant divisors).
template <unsigned decimals>
char* put_fixed_as(char* at, double value, unsigned width) {
  // Below 1e6 the scaled magnitude stays under 1e12, whose product with the
  // power of ten errs by less than 1.2e-4 of a unit; away from a tie by
  // more than that, rounding the product rounds the exact value the same way.
  constexpr unsigned long long kUnit = kUnits[decimals];
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e6)) return put_snprintf(at, value, width, decimals);
  const double scaled = magnitude * static_cast<double>(kUnit);
  // Truncation is floor for these non-negative values below 1e12.
  const unsigned long long truncated = static_cast<unsigned long long>(scaled);
  const double fraction = scaled - static_cast<double>(truncated);
  if (std::fabs(fraction - 0.5) < 1e-3) return put_snprintf(at, value, width, decimals);
  const unsigned long long units = truncated + (fraction > 0.5 ? 1 : 0);
  // Below 1e6 + 1 each: 32-bit arithmetic.
  const unsigned whole = static_cast<unsigned>(units / kUnit);
  const unsigned part = static_cast<unsigned>(units - static_cast<unsigned long long>(whole) * kUnit);

  // printf keeps the sign of -0.0 and of values rounding to zero.
  const bool negative = std::signbit(value);
  const unsigned whole_digits = digit_count(whole);
  const unsigned size = negative + whole_digits + (decimals > 0 ? decimals + 1 : 0);
  at = pad(at, size, width);
  char* p = at;
  if (negative) *p++ = '-';
  put_digits(p + whole_digits, whole, whole_digits);
  p += whole_digits;
  if (decimals > 0) {
    *p++ = '.';
    put_digits(p + decimals, part, decimals);
  }
  return at + size;
}

}  // namespace

char* put_fixed(char* at, double value, unsigned width, unsigned decimals) {
  switch (decimals) {
    case 0: return put_fixed_as<0>(at, value, width);
    case 1: return put_fixed_as<1>(at, value, width);
    case 2: return put_fixed_as<2>(at, value, width);
    case 3: return put_fixed_as<3>(at, value, width);
    case 4: return put_fixed_as<4>(at, value, width);
    case 5: return put_fixed_as<5>(at, value, width);
    case 6: return put_fixed_as<6>(at, value, width);
    default: return put_snprintf(at, value, width, decimals);
  }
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
