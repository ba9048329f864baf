/*
 * Maps logical unit numbers to file names for opening and for messages, the latter through a
 * process-wide table of substitutes, and trims padded words.
 */
#include "twostate/units.h"

#include <map>

#include "recio/recio.h"

namespace twostate {
namespace {

std::map<int, std::string>& shown_names() {
  static std::map<int, std::string> names;
  return names;
}

}  // namespace

std::string unit_file(int unit) {
  if (const auto info = recio::inquire(unit)) return info->file;
  return "fort." + std::to_string(unit);
}

void show_unit_as(int unit, std::string name) {
  if (name.empty())
    shown_names().erase(unit);
  else
    shown_names()[unit] = std::move(name);
}

std::string unit_name(int unit) {
  const auto it = shown_names().find(unit);
  return it != shown_names().end() ? it->second : unit_file(unit);
}

// The result points into text and must not outlive it; "BETA  " gives "BETA", all blanks an empty
// view.
std::string_view word(std::string_view text) {
  const auto e = text.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : text.substr(0, e + 1);
}

}  // namespace twostate
