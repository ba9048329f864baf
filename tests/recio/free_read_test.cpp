// Free-format (list-directed) reads: separators, continuation over records,
// number syntax, null values, and the end of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recio/numbers.h"
#include "recio/recio.h"
#include "temp_dir.h"
#include "run_capture.h"

namespace {

using recio::Iostat;

// The expected text "unit 41" in BadValueNamesTheRecord depends on this number.
constexpr int kUnit = 41;

// Each test opens its own text on the same unit number, so TearDown must free the unit for the
// next one. It runs before `dir` is destroyed, so the file is closed while its directory object
// still exists.
class FreeRead : public ::testing::Test {
 protected:
  void open_text(const std::string& text) {
    const std::string path = dir.file("in.txt");
    tavro_test::write_file(path, text);
    recio::open(kUnit, path, recio::OpenSpec::text(recio::OpenStatus::Old));
  }
  void TearDown() override { recio::close(kUnit); }
  tavro_test::TempDir dir;
};

// An exponent may start with D, E or Q in either case, or with its sign alone, so 1.0+3 is 1000.
// Too small a value becomes 0 and is accepted, too large a one is an error, and a letter or sign
// without digits after it is refused.
TEST(FreeReadValues, RealSyntaxTable) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},          {"-2", true, -2.0},          {"+.25", true, 0.25},
      {"3.", true, 3.0},           {"1.5D-3", true, 1.5e-3},    {"1.5d+3", true, 1500.0},
      {"2.5E2", true, 250.0},      {"2.5e-2", true, 0.025},     {"1.0+3", true, 1000.0},
      {"1.0-3", true, 1e-3},       {"7q1", true, 70.0},         {"1e-400", true, 0.0},
      {"0.1", true, 0.1},          {"1e400", false, 0},         {"1.0E", false, 0},
      {"1.0D+", false, 0},         {"abc", false, 0},           {".", false, 0},
      {"1.2.3", false, 0},         {"inf", false, 0},           {"nan", false, 0},
      {"1,5", true, 1.0},  // the comma separates: the first value is 1
  };
  for (const Case& c : cases) {
    double v = -99.0;
    // A string_view in place of a unit number makes this a read from memory, with no file or unit
    // involved.
    const Iostat st = recio::try_read_free(std::string_view(c.text), {v});
    EXPECT_EQ(st == Iostat::Ok, c.ok) << c.text << ": " << recio::last_error();
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// Real syntax is refused for an integer item even where the value is whole, as in 3.0 or 1e3. The
// smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
// minus is applied.
TEST(FreeReadValues, IntegersAreStrict) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"42", true, 42},           {"-7", true, -7},         {"+3", true, 3},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},   {"3.", false, 0},         {"3.0", false, 0},
      {"1e3", false, 0},          {"-", false, 0},          {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    int v = -99;
    const Iostat st = recio::try_read_free(std::string_view(c.text), {v});
    EXPECT_EQ(st == Iostat::Ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  int v = 0;
  EXPECT_EQ(recio::try_read_free(std::string_view("3.0"), {v}), Iostat::Error);
  EXPECT_NE(recio::last_error().find("bad integer '3.0' for item 1"), std::string::npos) << recio::last_error();
}

// Text is cut or padded to the length the string has on entry, so the strings must be sized
// beforehand. The rest of a cut word is dropped and not left for the next item: "Carbon" gives
// "Ca", and `word` then starts at the quote. A doubled quote inside quotes stands for one, so the
// second text has 6 characters and gets 2 blanks.
TEST(FreeReadValues, TextItemIsTheNextWordFittedToItsBuffer) {
  std::string sym(2, '?'), word(8, '?');
  double x = 0;
  ASSERT_EQ(recio::try_read_free(std::string_view("Cl,1.5 carbon"), {sym, x, word}), Iostat::Ok);
  EXPECT_EQ(sym, "Cl");
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(word, "carbon  ");
  // Cut at the buffer's length; quotes allow blanks and commas.
  ASSERT_EQ(recio::try_read_free(std::string_view("Carbon 'a b,''c'"), {sym, word}), Iostat::Ok);
  EXPECT_EQ(sym, "Ca");
  EXPECT_EQ(word, "a b,'c  ");
}

// The -1 start values show which items were left alone. In "1,,3 , ," the blank before a comma
// belongs to that separator, so the last two commas enclose one null value, the one for d. A slash
// ends the read with success, so 6 and 7 are never looked at.
TEST(FreeReadValues, NullValuesSlashAndRepeatCounts) {
  int a = -1, b = -1, c = -1, d = -1;
  ASSERT_EQ(recio::try_read_free(std::string_view("1,,3 , ,"), {a, b, c, d}), Iostat::Ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);  // null: unchanged
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, -1);
  a = b = c = d = -1;
  ASSERT_EQ(recio::try_read_free(std::string_view("5 / 6 7"), {a, b, c}), Iostat::Ok);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, -1);
  std::vector<double> v(4, -1.0);
  // A vector is one item that takes as many values as it has elements: three from 3*2.5, then one
  // null from 2*, which leaves the last element at -1. A repeat count of 0 is an error.
  ASSERT_EQ(recio::try_read_free(std::string_view("3*2.5 2*"), {v}), Iostat::Ok);
  EXPECT_EQ(v, (std::vector<double>{2.5, 2.5, 2.5, -1.0}));
  EXPECT_EQ(recio::try_read_free(std::string_view("0*1"), {a}), Iostat::Error);
}

// Text in memory has no further record to go on to, so a missing value gives End, and the values
// read before it stay stored.
TEST(FreeReadValues, InternalReadRunsOutOfValues) {
  int a = 0, b = 0;
  EXPECT_EQ(recio::try_read_free(std::string_view("1"), {a, b}), Iostat::End);
  EXPECT_EQ(a, 1);
}

TEST_F(FreeRead, ContinuesIntoNextRecordsAndPassesOverTheRest) {
  // A geometry record with four items takes its fifth from the next record;
  // the rest of that record is passed over.
  open_text("C 0.0 1.0\t2.0\n 0.5 ignored words\nO,1,2,3,1.0\n");
  std::string sym(2, ' ');
  double x = 0, y = 0, z = 0, f = 0;
  recio::read_free(kUnit, {sym, x, y, z, f});
  EXPECT_EQ(sym, "C ");
  EXPECT_EQ(z, 2.0);
  EXPECT_EQ(f, 0.5);
  // The first read used up two whole records, the words after 0.5 included, so the next read
  // starts at the O line.
  EXPECT_EQ(recio::records_passed(kUnit), 2);
  recio::read_free(kUnit, {sym, x, y, z, f});
  EXPECT_EQ(sym, "O ");
  EXPECT_EQ(f, 1.0);
  EXPECT_EQ(recio::try_read_free(kUnit, {sym}), Iostat::End);
}

// A comma at the end of one record or the start of the next joins with the record end. Were they
// counted apart, a null value would arise between them and leave one of the variables at 0.
TEST_F(FreeRead, CommaAcrossRecordEndIsOneSeparator) {
  open_text("1,\n2\n3\n,4\n");
  int a = 0, b = 0, c = 0, d = 0;
  recio::read_free(kUnit, {a, b, c, d});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 4);
}

// A read without items still takes one record. The blank one counts, and so does the last one
// without a line feed, which makes 4.
TEST_F(FreeRead, EmptyReadConsumesOneRecordAndCountsLines) {
  open_text("a\n\nb\r\nlast without terminator");
  int n = 0;
  while (recio::try_read_free(kUnit, {}) == Iostat::Ok) ++n;
  EXPECT_EQ(n, 4);
}

// The third item needs a second record that does not exist. a and b keep what they got, and c
// still holds its start value.
TEST_F(FreeRead, EndOfFileInsideAReadKeepsTheValuesRead) {
  open_text("1 2\n");
  int a = 0, b = 0, c = -1;
  EXPECT_EQ(recio::try_read_free(kUnit, {a, b, c}), Iostat::End);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, -1);
  EXPECT_NE(recio::last_error().find("end of file after record 1"), std::string::npos) << recio::last_error();
}

// The good first read uses up record 1, so the message counts records from the start of the file
// but items from the start of the failing read.
TEST_F(FreeRead, BadValueNamesTheRecord) {
  open_text("1 2\nx 3\n");
  int a = 0, b = 0;
  recio::read_free(kUnit, {a, b});
  EXPECT_EQ(recio::try_read_free(kUnit, {a, b}), Iostat::Error);
  const std::string& e = recio::last_error();
  EXPECT_NE(e.find("unit 41"), std::string::npos) << e;
  EXPECT_NE(e.find("in.txt"), std::string::npos) << e;
  EXPECT_NE(e.find("record 2: bad integer 'x' for item 1"), std::string::npos) << e;
}

}  // namespace

namespace {

// `d` matters only for a field without a point: 12345 with d = 2 is 123.45, while 2.5e1 with d = 3
// stays 25. Blanks are taken out before the number is read, so "1 2 3.5" is 123.5; an empty field
// is zero and not an error.
TEST(FixedFields, RealFieldsOfFormattedRecords) {
  struct Case {
    const char* field;
    int d;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"  0.12345678901234D+01", 14, true, 1.2345678901234},
      {"-1.5D-03", 14, true, -1.5e-3},
      {"   12345", 2, true, 123.45},   // no point: the last d digits are decimals
      {"1 2 3.5", 0, true, 123.5},     // blanks are ignored
      {"1.0+3", 5, true, 1000.0},
      {"2.5e1", 3, true, 25.0},
      {"    ", 14, true, 0.0},         // a blank field is zero
      {"", 14, true, 0.0},
      {"1.0x", 3, false, 0},
      {"--1", 0, false, 0},
  };
  for (const Case& c : cases) {
    double v = -99.0;
    std::string message;
    EXPECT_EQ(recio::field_real(c.field, c.d, v, message), c.ok) << c.field;
    if (c.ok) {
      // Allows a few units in the last place, unlike the exact comparison in RealSyntaxTable.
      EXPECT_DOUBLE_EQ(v, c.value) << c.field;
    }
  }
}

}  // namespace

namespace {

// Fixed-length records: what stands past the record length is no value, and
// a read that continues does so on the next record, also cut.
TEST_F(FreeRead, RecordsCutAtTheirLengthBeforeReading) {
  // "1 2" and ten blanks fill 13 columns. Without the cut c would be 99 and one record would do;
  // with it, c takes the 3 of the second record, and 4 and 5 are passed over.
  open_text(std::string("1 2") + std::string(10, ' ') + "99\n3 4 5\n");
  int a = 0, b = 0, c = 0;
  ASSERT_EQ(recio::try_read_free(kUnit, {a, b, c}, 12), Iostat::Ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);  // 99 lies in column 14, beyond the 12 columns
  EXPECT_EQ(recio::records_passed(kUnit), 2);
}

}  // namespace
