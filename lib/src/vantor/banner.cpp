/*
 * Both report writers pass finished lines to `report`, while the date text is formed apart from
 * the clock, so `date_line` depends on its argument alone.
 */
#include "vantor/banner.h"

#include "recio/format.h"
#include "vantor/report.h"

namespace vantor {

void copyr() {
  const std::string indent(4, ' ');
  const std::string rule(46, '-');
  const std::string side = "-" + std::string(44, ' ') + "-";
  report(indent + rule);
  report(indent + side);
  // Text and blanks must fill the 44 columns between the dashes: 15 + 14 + 15 here, 16 + 11 + 17
  // for the version line.
  report(indent + "-" + std::string(15, ' ') + "PROGRAM Vantor" + std::string(15, ' ') + "-");
  report(indent + "-" + std::string(16, ' ') + "Version 0.1" + std::string(17, ' ') + "-");
  report(indent + side);
  report(indent + rule);
  report("");
}

std::string date_line(const std::tm& t) {
  static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 0..11 prints as Jan, which keeps the index inside the table.
  const int m = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  return recio::Line()
      .a(" ***")
      .i(t.tm_mday, 3)
      .a(" ")
      .a(months[m])
      .i(t.tm_year + 1900, 5)
      .a(" - ")
      .i(t.tm_hour, 2, 2)
      .a(":")
      .i(t.tm_min, 2, 2)
      .a(":")
      .i(t.tm_sec, 2, 2)
      .a(" ***")
      .str();
}

void getdate() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  report("");
  report(date_line(t));
}

}  // namespace vantor
