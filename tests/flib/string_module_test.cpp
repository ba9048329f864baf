// The string module on fixed-length buffers: results and their lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flib/string_module.h"
#include "run_capture.h"

namespace {

using namespace flib;

struct TextCase {
  std::string got;
  std::string want;
};

// The case number in a failure counts from 0 in the order of the caller's list.
void check(const std::vector<TextCase>& cases) {
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(cases[k].got, cases[k].want) << "case " << k;
    EXPECT_EQ(cases[k].got.size(), cases[k].want.size()) << "case " << k;
  }
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(StringModule, Counts) {
  EXPECT_EQ(l64(), 18);
  EXPECT_EQ(len_number(0), 1);
  EXPECT_EQ(len_number(123), 3);
  EXPECT_EQ(len_number(-45), 3);
  // Written as a subtraction because 2147483648 does not fit in an int. Ten digits and the sign
  // make 11.
  EXPECT_EQ(len_number(-2147483647 - 1), 11);
  EXPECT_EQ(number_of_lspace("   x"), 3);
  // A text of blanks only counts as having no leading blanks, not four.
  EXPECT_EQ(number_of_lspace("    "), 0);
  EXPECT_EQ(number_of_lspace("\tx"), 0);
  EXPECT_EQ(number_of_words("  one two   three  "), 3);
  EXPECT_EQ(number_of_words("a\tb"), 1);  // only the blank separates
  EXPECT_EQ(number_of_words("   "), 0);
  // Matches do not overlap: after the first "aa" the search resumes behind it, which gives 2 and
  // not 3.
  EXPECT_EQ(number_of_chars("aaaa", "aa"), 2);
  EXPECT_EQ(number_of_chars("abab", "ba"), 1);
  EXPECT_EQ(number_of_chars("ab  ", "b "), 1);  // the window reaches into the trailing blanks
  EXPECT_EQ(number_of_chars("ab", "abc"), 0);
  EXPECT_EQ(number_of_chars("    ", "a"), 0);
  EXPECT_EQ(number_of_chars("abc", ""), 0);  // an empty pattern ends at once
}

TEST(StringModule, TextResultsKeepTheirLengths) {
  // For tab2space and substr the result is as long as the source times the replacement, room for
  // replacing every character: "a,b,c" with " ; " gives 5 * 3 = 15, nine of text and six blanks. A
  // width of 0 thus leaves an empty string. The other functions keep the length of their argument.
  check({
      {tab2space("a\tb", 4), "a    b" + blanks(6)},
      {tab2space("ab ", 2), "ab " + blanks(3)},
      {tab2space("a\tb", 0), ""},
      {substr("a,b,c", ",", " ; "), "a ; b ; c" + blanks(6)},
      {substr("x.y  ", ".", "__"), "x__y" + blanks(6)},
      {substr("a--b-c", "--", "+"), "a+b-c "},
      {substr("ab", "", "x"), "ab"},
      {strupcasefirst("alpha beta"), "Alpha beta"},
      {strupcasefirst(" alpha"), " alpha"},
      {strupcasefirst(""), ""},
      {strupcase("mixed Case 1-z!"), "MIXED CASE 1-Z!"},
      {last_word("  alpha beta  "), "beta" + blanks(10)},
      {last_word("alpha"), "alpha"},
      {last_word("    "), "    "},
  });
}

TEST(StringModule, StrReplace) {
  struct Case {
    const char *pattern, *replacement, *source;
    std::size_t target_len;
    const char* want;  // nullptr: the target must stay as it was
    int info;
  };
  // An info of 0 means the whole source was handled, and -1 that the arguments were refused. In
  // "xxab" the match at the end gives 3, its position counted from one. A target longer than the
  // result is filled with blanks.
  const Case cases[] = {
      {",", " ", "1,2,,3", 6, "1 2  3", 0},
      {"ab", "X", "xxab", 6, "xxX   ", 3},  // stops at the occurrence at the end
      {"ab", "X", "abxx", 4, "Xxx ", 0},
      {",", " ", "    ", 4, nullptr, -1},   // all-blank source
      {"", "x", "abc", 3, nullptr, -1},
      {"a", "", "abc", 3, nullptr, -1},
      {"a", "aa", "abc", 6, nullptr, -1},   // the replacement holds the pattern
      {"b", "xbx", "abc", 9, nullptr, -1},
      {"a", "b", "xyz", 3, "xyz", 0},
  };
  for (const Case& c : cases) {
    // No source or replacement contains '#', and no case expects 99, so a target left untouched or
    // an info never set is noticed.
    std::string target(c.target_len, '#');
    int info = 99;
    str_replace(c.pattern, c.replacement, c.source, target, info);
    EXPECT_EQ(info, c.info) << c.source << " / " << c.pattern;
    EXPECT_EQ(target, c.want ? std::string(c.want) : std::string(c.target_len, '#')) << c.source;
  }
}

TEST(StringModule, ListGrammar) {
  struct Case {
    const char* list;
    std::vector<int> want;
  };
  // Blanks and commas both separate, and several in a row count as one. Order and duplicates are
  // kept. A falling range such as 10-8 adds nothing, so the first list has five elements.
  const Case cases[] = {
      {"1-3,7 10-8 5", {1, 2, 3, 7, 5}},
      {"4", {4}},
      {"2-2", {2}},
      {"3-1", {}},
      {"        ", {}},
      {",,,", {}},
      {"5,5 1", {5, 5, 1}},
      {"2-4-9", {2, 3, 4}},  // a third number in a range is ignored
  };
  for (const Case& c : cases) {
    int n = -1;
    get_list_number(c.list, n);
    EXPECT_EQ(n, static_cast<int>(c.want.size())) << c.list;
    // Two spare places, so that the buffer is not empty even for an empty list; they are cut off
    // again before the comparison.
    std::vector<int> idx(c.want.size() + 2, 0);
    // The expected count is passed and not n, so a wrong n from the first call cannot spoil this
    // check as well.
    get_list_elements(c.list, static_cast<int>(c.want.size()), idx);
    idx.resize(c.want.size());
    EXPECT_EQ(idx, c.want) << c.list;
  }
}

TEST(StringModule, ListElementsStopAtN) {
  // The limit of 3 falls inside the range 1-10: filling stops there, and the fourth place keeps
  // its -1.
  std::vector<int> idx(4, -1);
  get_list_elements("1-10 20", 3, idx);
  EXPECT_EQ(idx, (std::vector<int>{1, 2, 3, -1}));
  int n = 0;
  // The count alone needs no array, and 2000000000 still fits in a 32-bit int.
  get_list_number("1-2000000000", n);
  EXPECT_EQ(n, 2000000000);
}

TEST(StringModule, BadListWordStopsThroughTheLayer) {
  for (const char* list : {"1,x,3", "1.5", "4-"}) {
    const auto r = tavro_test::run_in_child([&] {
      int n = 0;
      get_list_number(list, n);
    });
    EXPECT_EQ(r.status, 2) << list;
    // rfind with position 0 can match only at the start, so this tests the prefix. The newline
    // count then requires the message to be exactly one line.
    EXPECT_EQ(r.err.rfind("recio: free-format read of '", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
