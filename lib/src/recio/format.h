// Fixed-width fields of formatted records, and fixed-length text buffers.
//
// Each field function returns the text of one field exactly as a Fortran
// runtime edits it for output, with these rules common to all numbers:
//   - the number is right-justified in its w columns;
//   - a number too wide for its field is written as w asterisks;
//   - a value that rounds to zero in its field is written without a minus
//     sign ("0.000", never "-0.000"), so -0.0 and tiny negative values do
//     not show a sign that the digits cannot carry;
//   - NaN is written "NaN", infinities "Infinity" / "-Infinity", or "Inf" /
//     "-Inf" when the long form does not fit.
// w = 0 asks for the shortest field that holds the value (I0, F0.d).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace recio {

// The text cut at n characters or padded on the right with blanks to n:
// what assigning a text to a fixed-length buffer of length n gives.
std::string fit(std::string_view text, std::size_t n);

// Iw and Iw.m: at least m digits (leading zeros); Iw.0 of 0 is all blanks.
std::string fmt_i(long long value, int w, int m = -1);

// Fw.d: d decimals, rounded to nearest; the leading zero before the point is
// dropped when the field has no room for it (F4.3 of 0.5 gives ".500").
std::string fmt_f(double value, int w, int d);

// Ew.d and Ew.dEe: 0.ddddE+xx with d significant digits. Without e, an
// exponent of three digits drops the letter (0.100+121); with e the exponent
// has exactly e digits or the field overflows.
std::string fmt_e(double value, int w, int d, int e = 0);

// ESw.d and ESw.dEe: d.ddddE+xx with one digit before the point (the same as
// 1PEw.d).
std::string fmt_es(double value, int w, int d, int e = 0);

// Aw: the leftmost w characters of a longer text, or the text right-justified
// in w columns; w < 0 (plain A) gives the text as it stands.
std::string fmt_a(std::string_view text, int w = -1);

// nX: n blanks.
std::string fmt_x(int n);

// A formatted record built field by field, left to right:
//   Line().x(1).a("NUMBER OF ATOMS = ").i(natom, 6).str()
class Line {
 public:
  Line& a(std::string_view text, int w = -1) { return append(fmt_a(text, w)); }
  Line& i(long long value, int w, int m = -1) { return append(fmt_i(value, w, m)); }
  Line& f(double value, int w, int d) { return append(fmt_f(value, w, d)); }
  Line& e(double value, int w, int d, int ex = 0) { return append(fmt_e(value, w, d, ex)); }
  Line& es(double value, int w, int d, int ex = 0) { return append(fmt_es(value, w, d, ex)); }
  Line& x(int n) { return append(fmt_x(n)); }

  const std::string& str() const { return text_; }

 private:
  Line& append(const std::string& field) {
    text_ += field;
    return *this;
  }
  std::string text_;
};

}  // namespace recio
