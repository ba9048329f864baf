/*
 * Turns number texts into int and double values, refusing a text that is not wholly a number.
 * real_text serves both real readers: it checks the text against the Fortran forms, rewrites it in
 * a plain form and lets std::from_chars convert it. parse_real passes its text as it stands, while
 * field_real first drops blanks and supplies the implied decimals. On failure the caller's value
 * is left untouched and message is set.
 */
#include "recio/numbers.h"

#include <charconv>
#include <climits>

namespace recio {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// implied >= 0: digits without a point have their last `implied` digits as decimals.
bool real_text(std::string_view text, int implied, double& value, std::string& message) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool neg = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  std::string int_digits, frac_digits;
  while (i < n && is_digit(text[i])) int_digits += text[i++];
  const bool point = i < n && text[i] == '.';
  if (point) {
    ++i;
    while (i < n && is_digit(text[i])) frac_digits += text[i++];
  }
  bool ok = !int_digits.empty() || !frac_digits.empty();
  long exponent = 0;
  if (ok && i < n) {
    const char c = text[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') ++i;
    else if (c != '+' && c != '-') ok = false;
    bool eneg = false;
    if (ok && i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    ok = ok && i < n && is_digit(text[i]);
    while (ok && i < n && is_digit(text[i])) {
      // Stops growing at six digits, so at most 999999, and a long run of digits cannot overflow
      // it.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (eneg) exponent = -exponent;
  }
  if (!ok || i != n) {
    message = "bad real " + quoted(text);
    return false;
  }
  // "12345E1" with two implied decimals gets exponent 1 - 2 = -1, hence 1234.5.
  if (!point && implied > 0) exponent -= implied;
  const std::string normal = (int_digits.empty() ? "0" : int_digits) + "." + frac_digits + "e" +
                             std::to_string(exponent);
  double v = 0.0;
  const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), v);
  // The same error code reports values too large and too small, so the place of the leading digit
  // decides: "1e400" gives 400 and fails, "0.001e-400" gives -2 - 1 - 400 = -403 and becomes zero.
  if (res.ec == std::errc::result_out_of_range) {
    // Decimal exponent of the leading digit: negative means underflow to 0.
    const std::size_t lead = int_digits.find_first_not_of('0');
    const long magnitude = lead != std::string::npos
                               ? static_cast<long>(int_digits.size() - lead) - 1 + exponent
                               : -static_cast<long>(frac_digits.find_first_not_of('0')) - 1 + exponent;
    if (magnitude >= 0) {
      message = "real " + quoted(text) + " out of range";
      return false;
    }
    v = 0.0;
  } else if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) {
    message = "bad real " + quoted(text);
    return false;
  }
  value = neg ? -v : v;
  return true;
}

}  // namespace

bool parse_integer(std::string_view text, int& value, std::string& message) {
  std::size_t i = 0;
  const bool neg = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i == text.size()) {
    message = "bad integer " + quoted(text);
    return false;
  }
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) {
      message = "bad integer " + quoted(text);
      return false;
    }
    // Digits stop being added once v passes 2147483648, which keeps v from overflowing while the
    // later characters are still checked.
    if (v <= 2147483648LL) v = v * 10 + (text[i] - '0');
  }
  if (neg) v = -v;
  // long long holds 2147483648, so "-2147483648" is negated first and passes, while the same
  // digits without the sign fail.
  if (v < INT_MIN || v > INT_MAX) {
    message = "integer " + quoted(text) + " out of range";
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

bool parse_real(std::string_view text, double& value, std::string& message) {
  return real_text(text, -1, value, message);
}

bool field_real(std::string_view field, int d, double& value, std::string& message) {
  std::string digits;
  // Blanks inside the number go too, so "1 2" reads as 12.
  for (char c : field)
    if (c != ' ') digits += c;
  if (digits.empty()) {
    value = 0.0;
    return true;
  }
  if (!real_text(digits, d, value, message)) {
    message = "bad real field " + quoted(field);
    return false;
  }
  return true;
}

}  // namespace recio
