// The number rules against the C library they must agree with: every word
// is read as strtod (strtol) reads it, bit for bit, with the same number of
// characters taken; with D exponents as strtod reads the word whose D are
// replaced by e. Then a table of words per rule: what each accepts, what it
// refuses, and the value.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "clib/number_rules.h"
#include "clib/real_words.h"

namespace {

std::string d_as_e(std::string word) {
  for (char& c : word)
    if (c == 'D') c = 'e';
  return word;
}

// Compares one word with strtod, whose non-finite results (nan, inf, values
// beyond the range) the readers refuse as no number; returns a description
// of the difference.
std::string difference(const std::string& word, bool d_exponent) {
  const std::string c_text = d_exponent ? d_as_e(word) : word;
  char* stop = nullptr;
  const double expected = std::strtod(c_text.c_str(), &stop);
  const std::size_t expected_used = std::isfinite(expected) ? static_cast<std::size_t>(stop - c_text.c_str()) : 0;
  double value = -99.0;
  const std::size_t used = clib::leading_real(word, &value, d_exponent);
  if (used != expected_used) return "used " + std::to_string(used) + ", strtod " + std::to_string(expected_used);
  if (used == 0) return "";
  if (std::isnan(expected) ? !std::isnan(value) : std::memcmp(&value, &expected, sizeof value) != 0) {
    char text[128];
    std::snprintf(text, sizeof text, "value %.17g, strtod %.17g", value, expected);
    return text;
  }
  return "";
}

TEST(NumberRules, ConversionsAgreeWithTheCLibrary) {
  for (const char* word : {"1.5D-01", "-0.123456789012345E+02", "+2.5", "7x", ".5", "5.", "1e-400", "1e400", "-0",
                           "0x1p3", "-0X.8", "inf", "nan", "2.2250738585072011e-308", "abc", "-", "", "D+01",
                           "0.x", "00x1", "1.0E", "1.0e+", "1.0e+-5", "1.5De01", "-.5", ".", "+-1", " 1.0",
                           "\t2", "1.2345678901234567890123", "9007199254740993", "0.000000000000000000001e22",
                           "1e22", "1e23", "123456789e-22", "1.0E+05x", "-0.0D+00", "1,5", "1.0D+400", "-INF",
                           "NaN(1)", "infinity"}) {
    for (bool d : {false, true}) EXPECT_EQ(difference(word, d), "") << word << (d ? " (D as e)" : "");
  }
  const std::vector<std::pair<const char*, int>> ints = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"12abc", 12}, {"0x10", 0}, {"0", 0},
                                                         {"007", 7}, {"999999999", 999999999},
                                                         {"2147483647", 2147483647}};
  for (const auto& [word, expected] : ints) {
    int value = -1;
    EXPECT_TRUE(clib::leading_int(word, &value)) << word;
    EXPECT_EQ(value, expected) << word;
  }
  for (const char* word : {"abc", "", "-", "99999999999", "-2147483649", "2147483648"}) {
    int value = 0;
    EXPECT_FALSE(clib::leading_int(word, &value)) << word;
  }
}

// The forms the files are written in, and their near relatives, at random:
// every digit count up to 20, exponents across the whole range, D and E
// markers, signs, leading zeros, trailing text.
TEST(NumberRules, RandomWordsReadAsStrtodReadsThem) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-330, 330), digits(0, 19), pick(0, 9);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    const double x = unit(random) * std::pow(10.0, exponent(random) / 1.0);
    char text[96];
    switch (pick(random)) {
      case 0:
      case 1:
      case 2:
        std::snprintf(text, sizeof text, "%.*E", digits(random), x);
        break;
      case 3:
        std::snprintf(text, sizeof text, "%.*e", digits(random), x);
        break;
      case 4:
        std::snprintf(text, sizeof text, "%.*f", digits(random) % 12, unit(random) * 1000);
        break;
      case 5:
        std::snprintf(text, sizeof text, "%.*g", digits(random) + 1, x);
        break;
      case 6:
        std::snprintf(text, sizeof text, "+0%.*E", digits(random), std::fabs(x));
        break;
      case 7:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(unit(random) * 1e17));
        break;
      case 8:
        std::snprintf(text, sizeof text, "%.*Ex%d", digits(random), x, pick(random));
        break;
      default:
        std::snprintf(text, sizeof text, "%.17g", x);
        break;
    }
    std::string word = text;
    if (pick(random) < 5)
      for (char& c : word)
        if (c == 'E') c = 'D';
    for (bool d : {false, true}) {
      const std::string why = difference(word, d);
      if (!why.empty()) {
        ADD_FAILURE() << word << (d ? " (D as e): " : ": ") << why;
        ++failures;
      }
    }
  }
}

// The files' own form, "-d.ddddddddE+dd" with E, e or D, has a path of its
// own: across two-digit exponents (those within reach of one exact
// operation and those beyond), zeros of either sign, and the near forms
// that must not take it (a third exponent digit, a ninth fraction digit, a
// '+' sign, text after the word).
TEST(NumberRules, TheFilesFormReadAsStrtodReadsIt) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> unit(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-40, 40), pick(0, 7);
  int failures = 0;
  const auto check = [&](const std::string& word) {
    for (bool d : {false, true}) {
      const std::string why = difference(word, d);
      if (!why.empty() && failures++ < 10) ADD_FAILURE() << word << (d ? " (D as e): " : ": ") << why;
    }
  };
  for (const char* word : {"0.00000000E+00", "-0.00000000E+00", "0.00000000D-99", "-0.00000000D+99",
                           "9.99999999E+22", "9.99999999E+31", "1.00000000E-14", "1.00000000E-15",
                           "1.00000000E+001", "1.000000000E+01", "+1.00000000E+01", "1.00000000E+01x",
                           "1.00000000E+0", "1.0000000E+01", "1.00000000e-05", "1.00000000D-05", "1.00000000d-05"})
    check(word);
  for (int i = 0; i < 200000; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%.8E", unit(random) * std::pow(10.0, exponent(random)));
    std::string word = text;
    if (pick(random) < 3)
      for (char& c : word)
        if (c == 'E') c = 'D';
    if (pick(random) == 0) word += pick(random) < 4 ? " 1" : "5";
    check(word);
  }
}

// A line read word by word in one pass gives what the word split and the
// conversion give.
TEST(NumberRules, RealWordsOfALine) {
  const std::string line = "  1.0D+00\t-2.5E-03 7x  0.1D+01 +.5  1e-400 ";
  clib::RealWords words(line, true);
  std::istringstream split(line);
  double v = 0.0;
  std::string_view word;
  std::string expected;
  int got = 0;
  while ((got = words.next(&v, &word)) == 1) {
    ASSERT_TRUE(split >> expected);
    double w = 0.0;
    ASSERT_NE(clib::leading_real(expected, &w, true), 0u);
    EXPECT_EQ(std::memcmp(&v, &w, sizeof v), 0) << expected;
  }
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(split >> expected);

  clib::RealWords bad("1.0 two 3.0", false);
  EXPECT_EQ(bad.next(&v, &word), 1);
  EXPECT_EQ(bad.next(&v, &word), -1);
  EXPECT_EQ(word, "two");
  // Values that are not finite are no numbers either.
  clib::RealWords not_finite("nan 1.0D+400 -inf", true);
  for (const char* w : {"nan", "1.0D+400", "-inf"}) {
    EXPECT_EQ(not_finite.next(&v, &word), -1) << w;
    EXPECT_EQ(word, w);
  }
}


// Each rule's words: accepted with their value, or refused (nullopt). The
// whole-word rules take blanks and tabs before the number and blanks, tabs
// and line ends after it; the word rules the word alone; the leading rules
// the number at the start, the rest ignored. The word rules take the
// white space that the C conversion skips before the number: the readers'
// words are cut at blanks and tabs and hold none of it.
struct IntCase {
  const char* word;
  std::optional<int> leading, word_rule, whole;
};

TEST(NumberRules, IntegerRulesWordByWord) {
  const std::optional<int> no;
  const IntCase cases[] = {
      {"42", 42, 42, 42},
      {"-7", -7, -7, -7},
      {"+3", 3, 3, 3},
      {"007", 7, 7, 7},
      {"2147483647", 2147483647, 2147483647, 2147483647},
      {"-2147483648", INT_MIN, INT_MIN, INT_MIN},
      {"2147483648", no, no, no},
      {"99999999999999999999", no, no, no},
      {"12abc", 12, no, no},
      {"1.5", 1, no, no},
      {"0x10", 0, no, no},
      {" 5", 5, 5, 5},
      {"\t5 \t\r\n", 5, no, 5},
      {"5\r", 5, no, 5},
      {"\r5", 5, 5, no},
      {"\v5", 5, 5, no},
      {"5 6", 5, no, no},
      {"- 5", no, no, no},
      {"+-1", no, no, no},
      {"abc", no, no, no},
      {"", no, no, no},
      {"  \r\n", no, no, no},
  };
  for (const IntCase& c : cases) {
    int v = -99;
    const bool leading = clib::leading_int(c.word, &v) != 0;
    EXPECT_EQ(leading ? std::optional<int>(v) : no, c.leading) << "leading_int '" << c.word << "'";
    v = -99;
    EXPECT_EQ(clib::int_word(c.word, &v) ? std::optional<int>(v) : no, c.word_rule) << "int_word '" << c.word << "'";
    v = -99;
    EXPECT_EQ(clib::whole_int(c.word, &v) ? std::optional<int>(v) : no, c.whole) << "whole_int '" << c.word << "'";
  }
  // A NUL inside the line would end a C conversion early: not one integer.
  int v = 0;
  EXPECT_FALSE(clib::whole_int(std::string("12\0" "3", 4), &v));
  EXPECT_EQ(clib::leading_int(std::string("12\0" "3", 4), &v), 2u);
  EXPECT_EQ(v, 12);
}

struct RealCase {
  const char* word;
  bool d_exponent;
  std::optional<double> leading, in_range, word_rule, whole;
};

TEST(NumberRules, RealRulesWordByWord) {
  const std::optional<double> no;
  const RealCase cases[] = {
      {"-1.5", false, -1.5, -1.5, -1.5, -1.5},
      {"+.25", false, 0.25, 0.25, 0.25, 0.25},
      {"5.", false, 5.0, 5.0, 5.0, 5.0},
      {"1.0D+02", true, 100.0, 1.0, 100.0, 100.0},
      {"1.0D+02", false, 1.0, 1.0, no, no},
      {"-1.00000000E-02", false, -0.01, -0.01, -0.01, -0.01},
      {"0x1p3", false, 8.0, 8.0, 8.0, 8.0},
      {"1.5x", false, 1.5, 1.5, no, no},
      {"1,5", false, 1.0, 1.0, no, no},
      {"1.0e", false, 1.0, 1.0, no, no},
      {" 2.5", false, 2.5, 2.5, 2.5, 2.5},
      {"2.5 \t\r\n", false, 2.5, 2.5, no, 2.5},
      {"\n2.5", false, 2.5, 2.5, 2.5, no},
      {"\f2.5", false, 2.5, 2.5, 2.5, no},
      // Below the smallest double: strtod's rounding for the readers, out
      // of range for the standard conversion.
      {"1e-400", false, 0.0, no, 0.0, 0.0},
      {"1e-310", false, 1e-310, no, 1e-310, 1e-310},
      {"1e400", false, no, no, no, no},
      {"-1.0D+400", true, no, -1.0, no, no},
      {"nan", false, no, no, no, no},
      {"-inf", false, no, no, no, no},
      {"abc", false, no, no, no, no},
      {".", false, no, no, no, no},
      {"", false, no, no, no, no},
  };
  for (const RealCase& c : cases) {
    const std::string at = std::string("'") + c.word + (c.d_exponent ? "' (D as e)" : "'");
    double v = -99;
    EXPECT_EQ(clib::leading_real(c.word, &v, c.d_exponent) != 0 ? std::optional<double>(v) : no, c.leading)
        << "leading_real " << at;
    v = -99;
    // The standard conversion knows no D exponent.
    EXPECT_EQ(clib::leading_real_in_range(c.word, &v) != 0 ? std::optional<double>(v) : no, c.in_range)
        << "leading_real_in_range " << at;
    v = -99;
    EXPECT_EQ(clib::real_word(c.word, &v, c.d_exponent) ? std::optional<double>(v) : no, c.word_rule)
        << "real_word " << at;
    v = -99;
    EXPECT_EQ(clib::whole_real(c.word, &v, c.d_exponent) ? std::optional<double>(v) : no, c.whole)
        << "whole_real " << at;
  }
}

// The fault a refusal names: no number at the start, or one beyond the
// range of its type (a real that is not finite counts as out of range).
TEST(NumberRules, RefusalsSayWhy) {
  const std::pair<const char*, clib::NumberFault> ints[] = {
      {"abc", clib::NumberFault::no_number},   {"", clib::NumberFault::no_number},
      {"-", clib::NumberFault::no_number},     {"2147483648", clib::NumberFault::out_of_range},
      {"-99999999999", clib::NumberFault::out_of_range}, {"12", clib::NumberFault::none}};
  for (const auto& [word, expected] : ints) {
    int v = 0;
    clib::NumberFault fault = clib::NumberFault::out_of_range;
    clib::leading_int(word, &v, &fault);
    EXPECT_EQ(fault, expected) << word;
  }
  const std::pair<const char*, clib::NumberFault> reals[] = {
      {"x1", clib::NumberFault::no_number},     {"1e400", clib::NumberFault::out_of_range},
      {"1e-400", clib::NumberFault::out_of_range}, {"nan", clib::NumberFault::out_of_range},
      {"inf", clib::NumberFault::out_of_range}, {"-2.5", clib::NumberFault::none}};
  for (const auto& [word, expected] : reals) {
    double v = 0;
    clib::NumberFault fault = clib::NumberFault::out_of_range;
    clib::leading_real_in_range(word, &v, &fault);
    EXPECT_EQ(fault, expected) << word;
  }
  double v = 0;
  clib::NumberFault fault = clib::NumberFault::none;
  EXPECT_EQ(clib::leading_real("nan", &v, false, &fault), 0u);
  EXPECT_EQ(fault, clib::NumberFault::out_of_range);
  EXPECT_EQ(clib::leading_real("1e-400", &v, false, &fault), 6u);
  EXPECT_EQ(fault, clib::NumberFault::none);
}

}  // namespace
