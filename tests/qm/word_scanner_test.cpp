/*
 * Walks a word scanner over one string and checks that leading, trailing and repeated blanks or
 * tabs give no empty words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qm/qm_text_lines.h"

namespace {

TEST(WordScanner, WordsAtBlanksAndTabs) {
  qm::detail::WordScanner words(" \t 1.0  -2.0\t\tx ");
  std::vector<std::string> seen;
  for (std::string_view w; words.next(&w);) seen.emplace_back(w);
  EXPECT_EQ(seen, (std::vector<std::string>{"1.0", "-2.0", "x"}));
}

}  // namespace
