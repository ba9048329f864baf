#include "twostate/units.h"

#include "recio/recio.h"

namespace twostate {

std::string unit_file(int unit) {
  if (const auto info = recio::inquire(unit)) return info->file;
  return "fort." + std::to_string(unit);
}

std::string_view word(std::string_view text) {
  const auto e = text.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : text.substr(0, e + 1);
}

}  // namespace twostate
