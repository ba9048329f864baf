/*
 * Checks the text of the program's banner, both as returned strings and as printed output. The box
 * layout is tested with texts of chosen lengths; the printed title is then compared with what
 * format_title_box returns for the real label, date and affiliation. Printing runs in a child
 * process whose output, error stream and status are captured.
 */
#include "clib/tvutil_banner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_capture.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the line ends, and a final newline adds no empty line, so a box of four lines
  // gives four entries.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(TitleBox, PadsTheShorterTextAndKeepsEveryLineOfWidthW) {
  struct Case {
    std::string text1, text2;
  };
  const std::vector<Case> cases = {{"a long first text", "short"}, {"short", "a longer affiliation"},
                                   {"same", "size"}};
  for (const auto& c : cases) {
    const auto lines = lines_of(format_title_box(c.text1, c.text2));
    // The six extra columns are a star and two blanks on each side: the 17 characters of "a long
    // first text" give a width of 23.
    const std::size_t w = std::max(c.text1.size(), c.text2.size()) + 6;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(w, '*'));
    EXPECT_EQ(lines[3], lines[0]);
    for (const auto& l : lines) EXPECT_EQ(l.size(), w) << l;
    EXPECT_EQ(lines[1], "*  " + c.text1 + std::string(w - 4 - c.text1.size(), ' ') + "*");
    EXPECT_EQ(lines[2], "*  " + c.text2 + std::string(w - 4 - c.text2.size(), ' ') + "*");
  }
  // The longer text is followed by exactly two blanks before the closing star.
  EXPECT_EQ(lines_of(format_title_box("ab", "abcdef"))[2], "*  abcdef  *");
}

TEST(BuildSettings, DateHasTheElevenCharacterForm) {
  EXPECT_EQ(std::strlen(tavro_build_date()), 11u);
  // The day fills two columns, with a blank before a single digit, so the length stays 3 + 1 + 2 +
  // 1 + 4 = 11.
  EXPECT_TRUE(std::regex_match(
      tavro_build_date(),
      std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ( [1-9]|[1-3][0-9]) [0-9]{4}")))
      << tavro_build_date();
  EXPECT_STRNE(tavro_release_label(), "");
  EXPECT_STRNE(tavro_affiliation(), "");
}

TEST(Banner, TitleVersionAndBuildLinesOnStandardOutput) {
  const std::string label = tavro_release_label(), date = tavro_build_date();
  const auto title = tavro_test::run_in_child([] { print_TAVRO_title(); });
  const std::string text1 = "TAVRO Transport Calculation Utility, Version " + label + " build on " + date;
  EXPECT_EQ(title.out, format_title_box(text1, tavro_affiliation()));
  EXPECT_NE(title.out.find("*  " + text1), std::string::npos);

  const auto version = tavro_test::run_in_child([] { print_TAVRO_version(); });
  EXPECT_EQ(version.out, "TAVRO version " + label + ", build on " + date + "\n");
  const auto build = tavro_test::run_in_child([] { print_TAVRO_build(); });
  EXPECT_EQ(build.out, "TAVRO build on " + date + "\n");
  for (const auto& r : {title, version, build}) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
}
