/*
 * Turns the system clock into local date numbers or English text. Each request for the current
 * time goes through local_now, while format_date_time works on whatever std::tm it is given and so
 * can be used without the clock.
 */
#include "clib/tvutil_dates.h"

#include <cstdio>

namespace {

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace

void get_date(int& month, int& day, int& year) {
  const std::tm t = local_now();
  // std::tm counts months from 0 and years from 1900: 2 and 121 mean March 2021.
  month = t.tm_mon + 1;
  day = t.tm_mday;
  year = t.tm_year + 1900;
}

char* format_date_time(const std::tm& t, char* buf, std::size_t size) {
  if (size == 0) return buf;
  const char* weekday = t.tm_wday >= 0 && t.tm_wday < 7 ? kWeekdays[t.tm_wday] : "???";
  const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? kMonths[t.tm_mon] : "???";
  std::snprintf(buf, size, "%s %s %d %02d:%02d:%02d %4d", weekday, month, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec, t.tm_year + 1900);
  return buf;
}

char* get_now_date_time(char* buf, std::size_t size) {
  return format_date_time(local_now(), buf, size);
}

char* get_now_date_time() {
  static char outstr[256];
  return get_now_date_time(outstr, sizeof outstr);
}
