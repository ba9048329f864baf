// Fixed-width fields: widths, rounding, asterisk overflow, negative zero.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "recio/format.h"

namespace {

// `got` is computed while the table is built, so the table holds finished fields. Being a
// std::string, it compares with `want` by content, padding blanks included.
struct Case {
  std::string got;
  const char* want;
};

// A failure names its case by position in the table, counted from 0.
void check(const Case* cases, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    EXPECT_EQ(cases[k].got, cases[k].want) << "case " << k;
}

// The third argument is the least number of digits: -5 with 3 becomes -005, then is padded to
// width 5. Width 0 means as wide as the number needs, so it cannot overflow.
TEST(Fields, Integer) {
  const Case cases[] = {
      {recio::fmt_i(42, 5), "   42"},
      {recio::fmt_i(-42, 3), "-42"},
      {recio::fmt_i(-420, 3), "***"},      // too wide: asterisks
      {recio::fmt_i(100000, 5), "*****"},
      {recio::fmt_i(-5, 5, 3), " -005"},
      {recio::fmt_i(0, 3, 0), "   "},      // I3.0 of zero is blank
      {recio::fmt_i(-2147483648LL, 0), "-2147483648"},
      {recio::fmt_i(7, 0), "7"},
  };
  check(cases, std::size(cases));
}

// -3.14159 with 3 decimals fills width 6 exactly: sign, digit, point, three digits. 0.125 is exact
// in binary and so a true tie, which goes to the even 0.12. "-Infinity" needs 9 places, so width 8
// falls back to "-Inf"; width 2 cannot hold even "Inf".
TEST(Fields, FixedPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {recio::fmt_f(3.14159, 8, 3), "   3.142"},
      {recio::fmt_f(-3.14159, 6, 3), "-3.142"},
      {recio::fmt_f(0.5, 5, 3), "0.500"},
      {recio::fmt_f(0.5, 4, 3), ".500"},       // optional leading zero dropped
      {recio::fmt_f(-0.5, 5, 3), "-.500"},
      {recio::fmt_f(0.5, 3, 3), "***"},
      {recio::fmt_f(0.125, 5, 2), " 0.12"},    // exact ties round to even
      {recio::fmt_f(2.0, 4, 0), "  2."},
      {recio::fmt_f(1234.5, 6, 2), "******"},
      {recio::fmt_f(1e300, 19, 9), "*******************"},
      {recio::fmt_f(0.233689906059, 19, 9), "        0.233689906"},
      {recio::fmt_f(0.5, 0, 3), ".500"},
      {recio::fmt_f(std::nan(""), 8, 3), "     NaN"},
      {recio::fmt_f(inf, 9, 2), " Infinity"},
      {recio::fmt_f(-inf, 8, 2), "    -Inf"},
      {recio::fmt_f(inf, 2, 2), "**"},
  };
  check(cases, std::size(cases));
}

// The sign is settled after rounding: -0.0004 rounds to zero at three decimals and loses it, while
// -0.0005001 lies just past the half, rounds to -0.001 and keeps it.
TEST(Fields, NegativeZeroHasNoSign) {
  const Case cases[] = {
      {recio::fmt_f(-0.0, 6, 3), " 0.000"},
      {recio::fmt_f(-1e-12, 13, 9), "  0.000000000"},
      {recio::fmt_f(-0.0004, 6, 3), " 0.000"},
      {recio::fmt_f(-0.0005001, 6, 3), "-0.001"},
      {recio::fmt_f(-0.4, 3, 0), " 0."},
      {recio::fmt_e(-0.0, 10, 3), " 0.000E+00"},
      {recio::fmt_es(-0.0, 10, 3), " 0.000E+00"},
  };
  check(cases, std::size(cases));
}

// fmt_e puts the first digit after the point, so 1234.5 is 0.123E+04; fmt_es puts it before. A
// three-digit exponent drops the letter, as in 0.100+121, unless the fourth argument sets the
// exponent's width. With width 1 the exponent 13 of 1.0e12 does not fit, and the whole field turns
// to asterisks.
TEST(Fields, Exponential) {
  const Case cases[] = {
      {recio::fmt_e(1234.5, 10, 3), " 0.123E+04"},
      {recio::fmt_e(1234.5, 9, 3), "0.123E+04"},
      {recio::fmt_e(1234.5, 8, 3), ".123E+04"},
      {recio::fmt_e(-1234.5, 8, 3), "********"},
      {recio::fmt_e(0.0, 12, 3), "   0.000E+00"},
      {recio::fmt_e(9.9996, 10, 3), " 0.100E+02"},   // rounding carries into the exponent
      {recio::fmt_e(1.0e120, 12, 3), "   0.100+121"},
      {recio::fmt_e(1.0e-120, 12, 3), "   0.100-119"},
      {recio::fmt_e(1.0e12, 10, 3, 1), "**********"},
      {recio::fmt_e(1.0e5, 11, 3, 3), " 0.100E+006"},
      {recio::fmt_es(-1.23456789e-5, 15, 8), "-1.23456789E-05"},
      {recio::fmt_es(6.02214076e23, 12, 4), "  6.0221E+23"},
      {recio::fmt_es(1.0, 6, 0), "1.E+00"},
      {recio::fmt_es(1.0, 5, 0), "*****"},
  };
  check(cases, std::size(cases));
}

// Both functions keep the left end of a text that is too long, but they pad on opposite sides:
// fmt_a puts blanks in front, fit puts them behind.
TEST(Fields, TextAndBlanks) {
  const Case cases[] = {
      {recio::fmt_a("abcdef", 3), "abc"},
      {recio::fmt_a("abc", 8), "     abc"},
      {recio::fmt_a("abc"), "abc"},
      {recio::fmt_x(3), "   "},
      {recio::fit("abc", 5), "abc  "},
      {recio::fit("abcdef", 2), "ab"},
      {recio::fit("abc", 0), ""},
  };
  check(cases, std::size(cases));
}

TEST(Fields, LineBuildsARecordLeftToRight) {
  const std::string line = recio::Line().x(1).a("NUMBER OF ATOMS = ").i(3, 6).f(-0.0, 8, 3).str();
  EXPECT_EQ(line, " NUMBER OF ATOMS =      3   0.000");
}

}  // namespace
