/*
 * Checks how a text is cut into tokens and how the tokens are converted to numbers. A Tokenizer is
 * built from a text and a set of separator characters and then read by iterator, by ToVector or by
 * ConvertToVector. The two vector calls treat their target differently: the first appends, the
 * second replaces what was there.
 */
#include "framework/tokenizer.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

std::vector<std::string> tokens_of(const std::string& text, const char* separators) {
  Tokenizer tok(text, separators);
  std::vector<std::string> v;
  tok.ToVector(v);
  return v;
}

// The separators are single characters, not one string: " ,1,, 2 " is cut at every blank and
// comma, and the empty pieces between them are dropped. Without separators the text stays one
// token.
TEST(Tokenizer, SplitsAtAnySeparatorAndDropsEmptyTokens) {
  struct Case {
    std::string text;
    const char* separators;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"", ".", {}},
      {"...", ".", {}},
      {"a..b", ".", {"a", "b"}},
      {".a.b.", ".", {"a", "b"}},
      {" ,1,, 2 ", " ,", {"1", "2"}},
      {"1\t2\n3,4 5", " ,\n\t", {"1", "2", "3", "4", "5"}},
      {"one", "", {"one"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens_of(c.text, c.separators), c.tokens) << c.text;
}

TEST(Tokenizer, KeepsItsOwnCopyOfTheText) {
  std::string text = "alpha beta gamma delta epsilon zeta eta theta";
  Tokenizer tok(text, " ");
  // Overwriting, clearing and shrinking the source makes a tokenizer that only referred to it show
  // wrong tokens.
  text.assign(text.size(), 'x');
  text.clear();
  text.shrink_to_fit();
  std::vector<std::string> v;
  for (Tokenizer::iterator it = tok.begin(); it != tok.end(); ++it) v.push_back(*it);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v.front(), "alpha");
  EXPECT_EQ(v.back(), "theta");
}

TEST(Tokenizer, ToVectorAppends) {
  std::vector<std::string> v = {"kept"};
  Tokenizer tok("a b", " ");
  tok.ToVector(v);
  EXPECT_EQ(v, (std::vector<std::string>{"kept", "a", "b"}));
}

TEST(Tokenizer, ConvertToVectorReplacesTheContent) {
  std::vector<int> ints = {9, 9, 9, 9, 9};
  Tokenizer("3, -4", " ,").ConvertToVector(ints);
  EXPECT_EQ(ints, (std::vector<int>{3, -4}));

  // A text without tokens empties the vector instead of leaving the old numbers in it.
  Tokenizer(" , ", " ,").ConvertToVector(ints);
  EXPECT_TRUE(ints.empty());

  std::vector<double> doubles;
  Tokenizer("1.5 -2e-3 7", " ").ConvertToVector(doubles);
  EXPECT_EQ(doubles, (std::vector<double>{1.5, -2e-3, 7.0}));
}

// A number at the start of a token is not enough: "2a" and "1.0.0" are refused as a whole, and so
// is an exponent written with d. The vector is not restored after a failure, so callers must not
// use its content.
TEST(Tokenizer, TokensThatDoNotConvertCompletelyThrow) {
  for (const char* text : {"1 1.5", "1 2a", "1 x"}) {
    std::vector<int> v;
    EXPECT_THROW(Tokenizer(text, " ").ConvertToVector(v), boost::bad_lexical_cast) << text;
    // Resized first, earlier tokens already converted.
    ASSERT_EQ(v.size(), 2u) << text;
    EXPECT_EQ(v[0], 1) << text;
  }
  for (const char* text : {"1.0d0", "abc", "1.0.0"}) {
    std::vector<double> v;
    EXPECT_THROW(Tokenizer(text, " ").ConvertToVector(v), boost::bad_lexical_cast) << text;
  }
  try {
    std::vector<int> v;
    Tokenizer("1.5", " ").ConvertToVector(v);
    // Reached only if "1.5" is accepted as an int.
    FAIL();
  } catch (const boost::bad_lexical_cast& e) {
    EXPECT_STREQ(e.what(), "bad lexical cast: source type value could not be interpreted as target");
  }
}

TEST(Tokenizer, CannotBeCopied) {
  // A copy would run over the other object's text.
  static_assert(!std::is_copy_constructible<Tokenizer>::value, "");
  static_assert(!std::is_copy_assignable<Tokenizer>::value, "");
  static_assert(!std::is_move_constructible<Tokenizer>::value, "");
}

}  // namespace
