/*
 * Tests date and time text against fixed calendar values and against the running clock. Fixed
 * values are compared character by character, and short buffers show where writing stops. For the
 * clock, the text must match a pattern and agree with get_date on the day and year.
 */
#include "clib/tvutil_dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <string>

namespace {

// The year is given in full but the month counts from 0, as in std::tm. The weekday is passed in,
// since nothing here derives it from the date.
std::tm make_tm(int year, int mon, int mday, int wday, int h, int m, int s) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = mon;
  t.tm_mday = mday;
  t.tm_wday = wday;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return t;
}

}  // namespace

TEST(DateTimeText, DayUnpaddedTimeInTwoDigits) {
  struct Case {
    std::tm t;
    const char* text;
  };
  const Case cases[] = {
      {make_tm(2021, 2, 2, 2, 9, 5, 3), "Tue Mar 2 09:05:03 2021"},
      {make_tm(2024, 11, 5, 4, 23, 59, 0), "Thu Dec 5 23:59:00 2024"},
      {make_tm(1999, 0, 31, 0, 0, 0, 59), "Sun Jan 31 00:00:59 1999"},
  };
  for (const auto& c : cases) {
    char buf[64];
    EXPECT_STREQ(format_date_time(c.t, buf, sizeof buf), c.text);
  }
}

TEST(DateTimeText, StaysInsideTheGivenBuffer) {
  char buf[12];
  std::memset(buf, 'X', sizeof buf);
  // A size of 8 leaves room for seven characters and the terminator, so buf[8] must keep its X.
  format_date_time(make_tm(2021, 2, 2, 2, 9, 5, 3), buf, 8);
  EXPECT_STREQ(buf, "Tue Mar");
  EXPECT_EQ(buf[8], 'X');
  format_date_time(make_tm(2021, 2, 2, 2, 9, 5, 3), buf, 0);
  EXPECT_EQ(buf[0], 'T');  // untouched
}

TEST(DateTimeText, NowMatchesTheCalendarDate) {
  const std::regex form("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} ([1-9]|[12][0-9]|3[01]) "
                        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
  int month = 0, day = 0, year = 0;
  get_date(month, day, year);
  // The longest text, with a two-digit day, has 24 characters; the last byte is for the
  // terminator.
  char buf[25];
  const std::string sized = get_now_date_time(buf, sizeof buf);
  const std::string shared = get_now_date_time();
  EXPECT_TRUE(std::regex_match(sized, form)) << sized;
  EXPECT_TRUE(std::regex_match(shared, form)) << shared;
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_GE(year, 2024);
  // Unless midnight passed between the calls, the text names the same day.
  const std::string day_year = " " + std::to_string(day) + " ";
  // The blanks around the day keep it from matching digits inside the time or the year.
  EXPECT_NE(sized.find(day_year), std::string::npos) << sized;
  EXPECT_EQ(sized.substr(sized.size() - 4), std::to_string(year));
}
