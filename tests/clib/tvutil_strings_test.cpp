/*
 * Runs the string helpers mostly on tables of literal inputs and compares each outcome with a
 * literal result. Helpers that edit their argument in place get a writable copy, since a string
 * literal must not be modified. The tests pass nothing to one another, but the formatter-error
 * test relies on the process still being in the "C" character locale.
 */
#include "clib/tvutil_strings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

using Words = std::vector<std::string>;

TEST(NameCleaning, RemovesAndReplacesCharacters) {
  EXPECT_EQ(RemoveWhiteSpaceUnderscore(" a_b c__d "), "abcd");
  char path[] = "dir\\sub/file";
  ReplaceSlashWithUnderscore(path);
  EXPECT_STREQ(path, "dir_sub_file");
  std::string s = "/a\\b/";
  ReplaceSlashWithUnderscore(s);
  EXPECT_EQ(s, "_a_b_");
  char win[] = "C:\\jobs\\dimer.log";
  ReplaceBackSlashWithSlash(win);
  EXPECT_STREQ(win, "C:/jobs/dimer.log");
  // Returning at all is the check here: a null pointer has to be accepted.
  ReplaceBackSlashWithSlash(nullptr);
}

TEST(BaseFilename, PartAfterTheLastSlashOrBackslash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dir/sub/file.log", "file.log"}, {"dir\\sub\\file.log", "file.log"},
      {"a/b\\c", "c"},                  {"a\\b/c", "c"},
      {"file", "file"},                 {"dir/", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(base_filename(path), base) << path;
}

// strhed hands back two results: the return value is the head word, and the caller's pointer moves
// on to the rest, already trimmed at both ends.
TEST(Strhed, HeadWordAndTrimmedRest) {
  struct Case {
    const char* text;
    const char* word;
    const char* rest;
  };
  const Case cases[] = {
      {"  ab\tcd  ", "ab", "cd"},
      {" \t \t", "", ""},
      {"one", "one", ""},
      {"key\r value \f\r\n", "key\r", "value"},  // a carriage return belongs to the word
      {"\nx \x0b\x08 y z\t", "x", "y z"},
  };
  for (const auto& c : cases) {
    char buf[64];
    std::strcpy(buf, c.text);
    char* p = buf;
    const char* word = strhed(&p);
    EXPECT_STREQ(word, c.word) << "'" << c.text << "'";
    EXPECT_STREQ(p, c.rest) << "'" << c.text << "'";
    EXPECT_GE(p, buf);
    EXPECT_LE(p, buf + std::strlen(c.text));
  }
  // Four blanks put the terminator at index 4, so the pointer must stop on an empty string and not
  // run past the array.
  char blanks[] = "  \t ";
  char* p = blanks;
  strhed(&p);
  EXPECT_EQ(p, blanks + 4);  // left at the end
}

// The two ends follow different rules: line ends are stripped on the right but kept on the left.
// sg_trim also drops blanks between words, so 'a b' becomes ab, while an inner tab survives.
TEST(SgTrim, QuotesAtTheEndsAndBlanksEverywhere) {
  struct Case {
    std::string in, left, right, both;
  };
  const std::vector<Case> cases = {
      {"  'a b'\r\n", "a b'\r\n", "  'a b", "ab"},
      {"\"x\ty\"", "x\ty\"", "\"x\ty", "x\ty"},  // inner tabs stay
      {"\"' \t", "", "", ""},
      {"\r\nv", "\r\nv", "\r\nv", "\r\nv"},
  };
  for (const auto& c : cases) {
    std::string l = c.in, r = c.in, b = c.in;
    EXPECT_EQ(sg_triml(l), c.left);
    EXPECT_EQ(sg_trimr(r), c.right);
    EXPECT_EQ(sg_trim(b), c.both);
  }
}

TEST(CaseInsensitive, IequalsAndStrcasestrN) {
  EXPECT_TRUE(iequals("HOMO", "homo"));
  EXPECT_FALSE(iequals("homo", "homo "));
  // These two characters differ only in the bit that separates upper from lower case, so folding
  // by that bit alone would wrongly match them.
  EXPECT_FALSE(iequals("[", "{"));  // not letters: no folding
  // The result is 1 for a match, not 0 as with strncasecmp. With count 3 only ABC and abc are
  // compared; count 4 reaches d against x and fails.
  EXPECT_EQ(strcasestr_n("ABCdef", "abcxyz", 3), 1);
  EXPECT_EQ(strcasestr_n("ABCdef", "abcxyz", 4), 0);
  EXPECT_EQ(strcasestr_n("x", "y", 0), 1);
  EXPECT_EQ(strcasestr_n("Ab", "aB", 10), 1);  // both end together
  EXPECT_EQ(strcasestr_n("Ab", "aBc", 10), 0);
}

// Digits are cut first and trailing zeros dropped after: 2.50000 with 4 decimals ends as 2.5.
// Without a decimal point the zeros are significant, so 1200 stays whole. A negative count acts
// like 0.
TEST(MorphNumericString, ShortensDecimalsOnly) {
  struct Case {
    const char* in;
    int decimals;
    const char* out;
  };
  const Case cases[] = {
      {"3.14159", 2, "3.14"}, {"2.50000", 4, "2.5"}, {"7.000", 2, "7"},
      {"100.25", 0, "100"},   {"0.000", 3, "0"},     {"1200", 2, "1200"},
      {"100.", 3, "100"},     {"-0.10", 5, "-0.1"},  {"5.25", -3, "5"},
  };
  for (const auto& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    morphNumericString(buf, c.decimals);
    EXPECT_STREQ(buf, c.out) << c.in << " " << c.decimals;
  }
}

TEST(FormatString, FormatsShortAndLongResults) {
  EXPECT_EQ(formatString("%s = %5.2f (%d)", "J", 3.14159, 7), "J =  3.14 (7)");
  EXPECT_EQ(format_string("%03d|%-3s|", 5, "ab"), "005|ab |");
  EXPECT_EQ(formatString("%s", ""), "");
  const std::string long_text(5000, 'x');
  EXPECT_EQ(formatString("%s", long_text.c_str()), long_text);
  EXPECT_EQ(format_string("%s", long_text.c_str()), long_text);
  const std::string exact(1023, 'y');  // the longest that fits the first buffer
  EXPECT_EQ(formatString("%s", exact.c_str()), exact);
  // One more character needs 1025 bytes with the terminator, so this call has to take the growth
  // path.
  EXPECT_EQ(formatString("%s!", exact.c_str()), exact + "!");
}

TEST(FormatString, GrowthIsCapped) {
  // The padding puts the digit 1 at the far right, beyond the cap. The truncated text is therefore
  // all spaces, one shorter than the cap because the terminator takes a byte.
  const int width = static_cast<int>(kFormatStringMaxBytes) + 1000;
  const std::string text = formatString("%*d", width, 1);
  EXPECT_EQ(text.size(), kFormatStringMaxBytes - 1);
  EXPECT_EQ(text.find_first_not_of(' '), std::string::npos);
}

TEST(FormatString, FormatterErrors) {
  // A wide character the classic locale cannot encode makes the formatter fail.
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  const wchar_t bad[] = {static_cast<wchar_t>(0x263A), 0};
  char probe[8];
  // Confirms that the C library really reports an error for this character; otherwise the checks
  // below would prove nothing.
  ASSERT_LT(std::snprintf(probe, sizeof probe, "%ls", bad), 0);
  EXPECT_THROW(format_string("%ls", bad), std::logic_error);
  formatString("%ls", bad);  // ends: the doubling stops at the cap
}

TEST(FnwHash, KnownValues) {
  EXPECT_EQ(FNW_hash(""), 2166136261u);
  EXPECT_EQ(FNW_hash("abc"), 0xFB2E14EE439C2F4Bu);
  // h = basis * prime, then XOR with the byte 0xE9 widened as a signed char.
  const std::uint64_t high = 2166136261u * std::uint64_t{16777619u};
  // Sign extension sets the upper 56 bits of the widened byte, so the XOR flips them too. Treating
  // the byte as unsigned would change only the low eight bits and give another hash.
  EXPECT_EQ(FNW_hash("\xE9"), high ^ 0xFFFFFFFFFFFFFFE9u);
}

TEST(SplitStringDl, OnlyNonEmptyFields) {
  EXPECT_EQ(split_string_dl(",a,,b,", ','), (Words{"a", "b"}));
  EXPECT_EQ(split_string_dl(",,,", ','), Words{});
  EXPECT_EQ(split_string_dl("a b", ','), Words{"a b"});
}

// A return code of 1 does not promise tokens: text made only of delimiters gives 1 and an empty
// list. The overloads differ on empty text, where the std::string form returns 0 and the array
// form 1. In every case the old contents of the output list must go, even when 0 is returned.
TEST(Tokenize, BothFormsAndTheirReturnCodes) {
  struct Case {
    const char* text;  // null: absent
    const char* delimiters;
    int string_rc, array_rc;
    Words tokens;
  };
  const std::vector<Case> cases = {
      {" a, b ,c", " ,", 1, 1, {"a", "b", "c"}},
      {" ,, ", " ,", 1, 1, {}},
      {"", " ", 0, 1, {}},
      {"a b", "", 1, 1, {}},
      {"a b", nullptr, 0, 0, {}},
      {"tok", " ", 1, 1, {"tok"}},
  };
  for (const auto& c : cases) {
    Words from_string = {"stale"}, from_array = {"stale"};
    EXPECT_EQ(tokenize(from_string, std::string(c.text), c.delimiters), c.string_rc) << c.text;
    EXPECT_EQ(tokenize(from_array, c.text, c.delimiters), c.array_rc) << c.text;
    EXPECT_EQ(from_string, c.tokens) << c.text;
    EXPECT_EQ(from_array, c.tokens) << c.text;
  }
  // Null text is tested outside the table because the loop builds a std::string from each text,
  // which is not allowed for a null pointer.
  Words none = {"stale"};
  EXPECT_EQ(tokenize(none, static_cast<const char*>(nullptr), " "), 0);
  EXPECT_TRUE(none.empty());
}

TEST(IsAlphabetical, LettersOnly) {
  EXPECT_TRUE(isAlphabetical("abcXYZ"));
  EXPECT_FALSE(isAlphabetical("ab1"));
  EXPECT_FALSE(isAlphabetical(""));
  EXPECT_FALSE(isAlphabetical("a b"));
}
