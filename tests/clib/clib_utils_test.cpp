/*
 * Pins the exact results of the clib string, rounding, file-name, number-format and matrix-writing
 * helpers. Many tests walk a table of inputs and expected results. The writer tests put their
 * files in a temporary directory and compare the contents byte for byte; the one for a file that
 * cannot be created runs the writers in a child process, because they end the process that calls
 * them.
 */
#include "clib/clib_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "clib/global_strings.h"
#include "run_capture.h"
#include "temp_dir.h"

using Words = std::vector<std::string>;

namespace {

struct SplitCase {
  std::string text;
  std::string delimiters;
  Words words;
};

}  // namespace

// Each delimiter character cuts on its own and runs of them give no empty words, so "--" also
// splits "cd-e" into "cd" and "e". An empty delimiter string leaves the text whole, and an empty
// text gives no word.
TEST(SplitToWords, VectorFormCutsAtAnyDelimiterCharacter) {
  const std::vector<SplitCase> cases = {
      {"  a  b ", " ", {"a", "b"}},
      {"a,b;;c", ",;", {"a", "b", "c"}},
      {"ab--cd-e--", "--", {"ab", "cd", "e"}},
      {" \t 1.0\t\t2 ", " \t", {"1.0", "2"}},
      {"   ", " ", {}},
      {"", " ", {}},
      {"a b", "", {"a b"}},
      {"", "", {}},
      {"word", " ", {"word"}},
  };
  for (const auto& c : cases) {
    // The stale entry shows that the call replaces what the vector held instead of adding to it.
    Words words = {"stale"};
    clib::split_to_words(c.text, c.delimiters, &words);
    EXPECT_EQ(words, c.words) << "text '" << c.text << "' delimiters '" << c.delimiters << "'";
  }
}

// Only the full delimiter ends a word, so "cd-e" stays whole with "--" here, although the vector
// form cuts it.
TEST(SplitToWords, ListFormEndsWordsAtTheWholeDelimiter) {
  struct Case {
    std::string text, delimiter;
    std::list<std::string> words;
  };
  const std::vector<Case> cases = {
      {"ab--cd-e--", "--", {"ab", "cd-e"}},
      {"-ab--cd", "--", {"ab", "cd"}},  // a single dash at a word start is skipped
      {"----", "--", {}},
      {"x -> y -> z", " -> ", {"x", "y", "z"}},
      {"a b", "", {"a b"}},
  };
  for (const auto& c : cases) {
    std::list<std::string> words = {"stale"};
    clib::split_to_words(c.text, c.delimiter, &words);
    EXPECT_EQ(words, c.words) << "text '" << c.text << "'";
  }
}

TEST(SplitString, WhiteSpaceWords) {
  EXPECT_EQ(clib::split_string("  a\tb\n c "), (Words{"a", "b", "c"}));
  EXPECT_EQ(clib::split_string(" \t\v\f\r\n"), Words{});
  EXPECT_EQ(clib::split_string(""), Words{});
}

// Two delimiters in a row enclose an empty field and a leading one gives an empty first field, but
// the end of the text right after a delimiter adds none: "a,,b," has three fields, not four.
TEST(SplitString, FieldsKeepEmptyOnesButNoneAfterATrailingDelimiter) {
  EXPECT_EQ(clib::split_string("a,,b,", ','), (Words{"a", "", "b"}));
  EXPECT_EQ(clib::split_string(",a", ','), (Words{"", "a"}));
  EXPECT_EQ(clib::split_string("", ','), Words{});
  EXPECT_EQ(clib::split_string("abc", ','), Words{"abc"});
}

TEST(Trim, StringFormsUseTheirOwnSets) {
  struct Case {
    std::string in, left, right, both;
  };
  const std::vector<Case> cases = {
      {"\t a b \r\n", "a b \r\n", "\t a b", "a b"},
      {"   ", "", "", ""},
      {"\n x", "\n x", "\n x", "\n x"},  // a leading line feed is not in the left set
      {"", "", "", ""},
      {"  col", "col", "  col", "col"},
  };
  for (const auto& c : cases) {
    std::string l = c.in, r = c.in, b = c.in;
    EXPECT_EQ(clib::triml(l), c.left);
    EXPECT_EQ(clib::trimr(r), c.right);
    EXPECT_EQ(clib::trim(b), c.both);
    EXPECT_EQ(b, c.both);  // changed in place
  }
}

// A carriage return is not in the left set, so the left trim keeps "\r\n" whole; the right trim
// clears the line feed and stops at the first character.
TEST(Trim, CharacterBuffers) {
  struct Case {
    const char* in;
    const char* left;
    const char* right;
    const char* both;
  };
  const std::vector<Case> cases = {
      {"  ", "", " ", ""},  // c_trimr never clears the first character
      {"\r\n", "\r\n", "\r", "\r"},
      {"  x  \n", "x  \n", "  x", "x"},
      {"x", "x", "x", "x"},
      {"", "", "", ""},
      {"\t ab \t", "ab \t", "\t ab", "ab"},
  };
  for (const auto& c : cases) {
    char l[32], r[32], b[32];
    std::strcpy(l, c.in);
    std::strcpy(r, c.in);
    std::strcpy(b, c.in);
    clib::c_triml(l);
    clib::c_trimr(r);
    clib::c_trim(b);
    EXPECT_STREQ(l, c.left) << "'" << c.in << "'";
    EXPECT_STREQ(r, c.right) << "'" << c.in << "'";
    EXPECT_STREQ(b, c.both) << "'" << c.in << "'";
  }
  clib::c_trim(nullptr);  // left alone
}

// The third argument limits how many characters are compared: 8 leaves out the colon of "scf
// done:", 4 still sees that "abc" ends before "abcdef" does, and 0 compares nothing and gives
// true.
TEST(StrCaseEqual, WholeAndPrefix) {
  EXPECT_TRUE(clib::strcaseequal("Alpha Beta", "aLPHA bETA"));
  EXPECT_FALSE(clib::strcaseequal("alpha", "alphas"));
  EXPECT_FALSE(clib::strcaseequal("a_", "a-"));
  EXPECT_TRUE(clib::strcaseequal("SCF Done", "scf done:", 8));
  EXPECT_FALSE(clib::strcaseequal("abc", "abcdef", 4));
  EXPECT_TRUE(clib::strcaseequal("", "x", 0));
  EXPECT_TRUE(clib::strcaseequal("\xC4", "\xC4"));
  EXPECT_FALSE(clib::strcaseequal("\xC4", "\xE4"));  // only A to Z fold
}

// The search resumes after the inserted text: "aaa" with "a" turned into "aa" gives six letters,
// where rescanning would never end. An empty search string changes nothing.
TEST(FindAndReplaceAll, ReplacesWithoutRescanningInsertedText) {
  struct Case {
    std::string data, search, replacement, result;
  };
  const std::vector<Case> cases = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"1.0e-3 2.0e+1", "e", "D", "1.0D-3 2.0D+1"},
      {"abab", "ab", "", ""},
      {"xyz", "q", "r", "xyz"},
      {"xyz", "", "r", "xyz"},
  };
  for (auto c : cases) {
    clib::findAndReplaceAll(c.data, c.search, c.replacement);
    EXPECT_EQ(c.data, c.result);
  }
}

// Values beyond the int range clamp to its ends and NaN gives 0; a plain cast of either would be
// undefined.
TEST(Nint, HalvesAwayFromZero) {
  const std::vector<std::pair<double, int>> cases = {
      {2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49999, 0}, {7.0, 7}, {-7.6, -8},
      {1e300, 2147483647}, {-1e300, -2147483647 - 1}, {std::nan(""), 0},
  };
  for (const auto& [x, n] : cases) EXPECT_EQ(clib::nint(x), n) << x;
}

// A dot in a directory name starts no extension, so "job.d/dimer" stays whole. The path comes
// without its last separator, so "/file.fchk" has an empty path just as a bare name does.
TEST(FileNames, LookOnlyAfterTheLastSeparator) {
  struct Case {
    std::string name, no_ext, file, path;
  };
  const std::vector<Case> cases = {
      {"run.1.log", "run.1", "run.1.log", ""},
      {"job.d/dimer", "job.d/dimer", "dimer", "job.d"},
      {"a.b/c.d/mol.log", "a.b/c.d/mol", "mol.log", "a.b/c.d"},
      {"plain", "plain", "plain", ""},
      {"/file.fchk", "/file", "file.fchk", ""},
      {"dir/", "dir/", "", "dir"},
      {"../dimer.log", "../dimer", "dimer.log", ".."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clib::remove_filename_extension(c.name), c.no_ext) << c.name;
    EXPECT_EQ(clib::getFileName(c.name), c.file) << c.name;
    EXPECT_EQ(clib::getPath(c.name), c.path) << c.name;
  }
}

// The second argument does not widen the result: with 14 the first one still has 12 characters.
// The third sets the digits after the point.
TEST(FortranFormat, ExponentWithLetterDAndNoPadding) {
  EXPECT_EQ(clib::FortranFormat(123.5, 14, 6), "1.235000D+02");
  EXPECT_EQ(clib::FortranFormat(-0.5, 12, 3), "-5.000D-01");
  EXPECT_EQ(clib::FortranFormat(0.0, 20, 2), "0.00D+00");
  EXPECT_EQ(clib::FortranFormat(-1.0e-120, 0, 1), "-1.0D-120");
}

// Equal addresses show one function under two names, not a wrapper. The casts pick one overload,
// since the address of an overloaded name is ambiguous without a target type.
TEST(GlobalStrings, AreTheSameFunctionsAsInClib) {
  using SplitVec = void (*)(std::string, std::string, std::vector<std::string>*);
  using SplitList = void (*)(std::string, std::string, std::list<std::string>*);
  using Trim = std::string& (*)(std::string&);
  EXPECT_EQ(static_cast<SplitVec>(&::split_to_words), static_cast<SplitVec>(&clib::split_to_words));
  EXPECT_EQ(static_cast<SplitList>(&::split_to_words), static_cast<SplitList>(&clib::split_to_words));
  EXPECT_EQ(static_cast<Trim>(&::trim), static_cast<Trim>(&clib::trim));
  EXPECT_EQ(&::c_trim, &clib::c_trim);
  EXPECT_EQ(&::remove_filename_extension, &clib::remove_filename_extension);
}

namespace {

// Steps of 0.125 are exact in binary and need at most three decimals, so the eight printed ones
// involve no rounding.
std::vector<double> row_values(int i, int n) {
  std::vector<double> row(n);
  for (int j = 0; j < n; ++j) row[j] = i + 0.125 * j;
  return row;
}

}  // namespace

TEST(OutputMatrix, ColumnBlocksNumberedAcrossTheMatrix) {
  tavro_test::TempDir dir;
  const int n = 5;
  std::vector<std::vector<double>> rows;
  std::vector<double*> ptrs;
  for (int i = 0; i < n; ++i) rows.push_back(row_values(i, n));
  for (auto& r : rows) ptrs.push_back(r.data());

  std::string expected;
  char buf[64];
  // Five columns at two per block give 0 and 1, 2 and 3, then 4 alone; every block repeats all the
  // rows.
  for (const auto& block : std::vector<std::vector<int>>{{0, 1}, {2, 3}, {4}}) {
    // The heading is indented by 8 and the rows by 11, so column numbers end three places left of
    // their values.
    expected += "        ";
    for (int c : block) {
      std::snprintf(buf, sizeof buf, "%13d", c);
      expected += buf;
    }
    expected += "\n";
    for (int i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "%7d    ", i);
      expected += buf;
      for (int c : block) {
        std::snprintf(buf, sizeof buf, "%13.8f", rows[i][c]);
        expected += buf;
      }
      expected += "\n";
    }
  }
  clib::output_matrix(ptrs.data(), n, 2, dir.file("m.dat").c_str());
  EXPECT_EQ(tavro_test::read_file(dir.file("m.dat")), expected);

  // k beyond n, and k below 1, both give one block of all columns.
  clib::output_matrix(ptrs.data(), 2, 9, dir.file("wide.dat").c_str());
  clib::output_matrix(ptrs.data(), 2, 0, dir.file("zero.dat").c_str());
  const std::string one_block =
      "                    0            1\n"
      "      0       0.00000000   0.12500000\n"
      "      1       1.00000000   1.12500000\n";
  EXPECT_EQ(tavro_test::read_file(dir.file("wide.dat")), one_block);
  EXPECT_EQ(tavro_test::read_file(dir.file("zero.dat")), one_block);

  clib::output_matrix(ptrs.data(), 0, 2, dir.file("empty.dat").c_str());
  EXPECT_TRUE(tavro_test::file_exists(dir.file("empty.dat")));
  EXPECT_EQ(tavro_test::read_file(dir.file("empty.dat")), "");
}

// A line ends after every k values and once more at the end: 5 values by 2 leave a short last
// line, 4 by 2 leave an empty one. With k = 0 all values share one line.
TEST(OutputVector, KValuesALineAndOneMoreLineEnd) {
  tavro_test::TempDir dir;
  double v[5] = {1, -2.5, 3, 4, 5};
  const std::string f1 = "     1.0000000", f2 = "    -2.5000000", f3 = "     3.0000000",
                    f4 = "     4.0000000", f5 = "     5.0000000";
  clib::output_vector(v, 5, 2, dir.file("five.dat").c_str());
  EXPECT_EQ(tavro_test::read_file(dir.file("five.dat")), f1 + f2 + "\n" + f3 + f4 + "\n" + f5 + "\n");
  clib::output_vector(v, 4, 2, dir.file("four.dat").c_str());
  EXPECT_EQ(tavro_test::read_file(dir.file("four.dat")), f1 + f2 + "\n" + f3 + f4 + "\n\n");
  clib::output_vector(v, 0, 2, dir.file("none.dat").c_str());
  EXPECT_EQ(tavro_test::read_file(dir.file("none.dat")), "\n");
  clib::output_vector(v, 3, 0, dir.file("flat.dat").c_str());
  EXPECT_EQ(tavro_test::read_file(dir.file("flat.dat")), f1 + f2 + f3 + "\n");
}

TEST(ClibWriters, RefuseAFileThatCannotBeCreated) {
  tavro_test::TempDir dir;
  const std::string path = dir.file("no/such/dir/out.dat");
  double row[1] = {1.0};
  double* m[1] = {row};
  const auto matrix = tavro_test::run_in_child([&] { clib::output_matrix(m, 1, 1, path.c_str()); });
  const auto vector = tavro_test::run_in_child([&] { clib::output_vector(row, 1, 1, path.c_str()); });
  for (const auto& r : {matrix, vector}) {
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.empty());
    // Only the start is matched, so the source line number in the message may change freely.
    EXPECT_EQ(r.out.rfind("\nERROR  clib : clib_utils : line ", 0), 0u) << r.out;
    const std::string tail = " : \nFailed to create file " + path + "\n";
    // Without this check the subtraction below would wrap around for a short output.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  }
}
