/*
 * Turns integers, reals and text into fixed-width fields in the manner of Fortran's I, F, E, ES, A
 * and X edit descriptors. A real first passes the NaN and infinity check, then its magnitude is
 * rounded to decimal digits, and sign and exponent are put around them. Numeric bodies end in one
 * justifying step, where a width of zero or less means as wide as needed and a body too long
 * becomes asterisks. No state is kept between calls.
 */
#include "recio/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace recio {
namespace {

// Without a positive width a single asterisk still marks the failure.
std::string stars(int w) { return std::string(w > 0 ? static_cast<std::size_t>(w) : 1, '*'); }

// Right-justifies a field body, or overflows into asterisks.
std::string justify(const std::string& body, int w) {
  if (w <= 0) return body;
  if (body.size() > static_cast<std::size_t>(w)) return stars(w);
  return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
}

// NaN and infinities, which have no digits to edit.
bool special(double value, int w, std::string& out) {
  if (std::isnan(value)) {
    out = justify("NaN", w);
    return true;
  }
  if (std::isinf(value)) {
    const bool neg = std::signbit(value);
    const std::string longer = neg ? "-Infinity" : "Infinity";
    const std::string shorter = neg ? "-Inf" : "Inf";
    // "-Infinity" needs 9 columns, so at width 8 a negative infinity becomes "-Inf" after four
    // blanks; at width 2 even that overflows into asterisks.
    if (w <= 0 || static_cast<std::size_t>(w) >= longer.size())
      out = justify(longer, w);
    else
      out = justify(shorter, w);
    return true;
  }
  return false;
}

// Correctly rounded decimal text of a finite value, as printf's %.*f / %.*e.
std::string decimal(double value, std::chars_format form, int precision) {
  // The largest double has 309 digits before the point, so only a long precision overflows this
  // buffer; the second try adds the precision to the room.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, form, precision);
  if (r.ec == std::errc()) return std::string(buf, r.ptr);
  std::string s(static_cast<std::size_t>(precision) + 400, '\0');
  const auto big = std::to_chars(s.data(), s.data() + s.size(), value, form, precision);
  s.resize(static_cast<std::size_t>(big.ptr - s.data()));
  return s;
}

bool all_zero_digits(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

// Splits scientific output "D.DDDe+XX" into its digit string and decimal exponent.
void split_exponential(const std::string& s, std::string& digits, int& exponent) {
  const std::size_t epos = s.find('e');
  digits.clear();
  for (std::size_t k = 0; k < epos; ++k)
    if (s[k] != '.') digits += s[k];
  // "1.23e+03" gives digits "123" and exponent 3; atoi accepts the plus sign.
  exponent = std::atoi(s.c_str() + epos + 1);
}

// The exponent part of an E or ES field; false when it cannot be written.
bool exponent_field(int exponent, int e, std::string& out) {
  const int ax = std::abs(exponent);
  const char sign = exponent < 0 ? '-' : '+';
  std::string digits = std::to_string(ax);
  // Without a stated exponent width the part stays four characters: 5 gives "E+05", while 120
  // gives "+120", giving up the letter for the third digit.
  if (e <= 0) {
    if (ax <= 99) {
      out = std::string("E") + sign + (ax < 10 ? "0" : "") + digits;
    } else if (ax <= 999) {
      out = std::string(1, sign) + digits;
    } else {
      return false;
    }
    return true;
  }
  if (digits.size() > static_cast<std::size_t>(e)) return false;
  out = std::string("E") + sign + std::string(static_cast<std::size_t>(e) - digits.size(), '0') +
        digits;
  return true;
}

}  // namespace

std::string fit(std::string_view text, std::size_t n) {
  std::string out(text.substr(0, n));
  out.resize(n, ' ');
  return out;
}

std::string fmt_i(long long value, int w, int m) {
  // Negating as unsigned keeps the most negative value from overflowing.
  const unsigned long long mag =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(mag);
  // A minimum of zero digits leaves the value zero blank; a minimum of 3 turns -7 into "-007".
  if (m == 0 && value == 0) {
    digits.clear();
  } else if (m > 0 && digits.size() < static_cast<std::size_t>(m)) {
    digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  }
  return justify((value < 0 ? "-" : "") + digits, w);
}

std::string fmt_f(double value, int w, int d) {
  std::string out;
  if (special(value, w, out)) return out;
  if (d < 0) d = 0;
  std::string s = decimal(std::fabs(value), std::chars_format::fixed, d);
  // to_chars writes no point at precision zero, but the field keeps one: "3.".
  if (d == 0) s += '.';
  // Tested after rounding: -0.001 with two decimals prints "0.00", not "-0.00".
  const std::string sign = std::signbit(value) && !all_zero_digits(s) ? "-" : "";
  const bool optional_zero = d > 0 && s.size() > 1 && s[0] == '0' && s[1] == '.';
  const std::string full = sign + s;
  // The zero before the point goes only when room is short or the width is zero: 0.5 with d = 2 is
  // "0.50" at width 4 and ".50" at width 3.
  if (optional_zero && (w == 0 || full.size() > static_cast<std::size_t>(w)))
    return justify(sign + s.substr(1), w);
  return justify(full, w);
}

std::string fmt_e(double value, int w, int d, int e) {
  std::string out;
  if (special(value, w, out)) return out;
  if (d < 1) return stars(w);
  std::string digits;
  int exponent = 0;
  if (value == 0.0) {
    digits.assign(static_cast<std::size_t>(d), '0');
  } else {
    // One digit stands before the point, hence d - 1 decimals: 1234 with d = 3 gives "1.23e+03",
    // then "0.123E+04".
    split_exponential(decimal(std::fabs(value), std::chars_format::scientific, d - 1), digits, exponent);
    exponent += 1;  // 0.ddd form: one more than the d.dd form
  }
  std::string expf;
  if (!exponent_field(exponent, e, expf)) return stars(w);
  const std::string sign = std::signbit(value) && value != 0.0 ? "-" : "";
  const std::string full = sign + "0." + digits + expf;
  if (w > 0 && full.size() > static_cast<std::size_t>(w))
    return justify(sign + "." + digits + expf, w);
  return justify(full, w);
}

std::string fmt_es(double value, int w, int d, int e) {
  std::string out;
  if (special(value, w, out)) return out;
  if (d < 0) d = 0;
  std::string digits;
  int exponent = 0;
  if (value == 0.0) {
    digits.assign(static_cast<std::size_t>(d) + 1, '0');
  } else {
    split_exponential(decimal(std::fabs(value), std::chars_format::scientific, d), digits, exponent);
  }
  std::string expf;
  if (!exponent_field(exponent, e, expf)) return stars(w);
  const std::string sign = std::signbit(value) && value != 0.0 ? "-" : "";
  return justify(sign + digits.substr(0, 1) + "." + digits.substr(1) + expf, w);
}

// Text too long keeps its leftmost characters rather than becoming asterisks; a negative width
// returns it unchanged, a zero width gives nothing.
std::string fmt_a(std::string_view text, int w) {
  if (w < 0) return std::string(text);
  const std::size_t n = static_cast<std::size_t>(w);
  if (text.size() >= n) return std::string(text.substr(0, n));
  return std::string(n - text.size(), ' ') + std::string(text);
}

std::string fmt_x(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

}  // namespace recio
