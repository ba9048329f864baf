/*
 * Swaps the last suffix: "a.b.out" with ".gbw" gives "a.b.gbw".
 */
#include "orbital_file_name.h"

namespace vv {

std::string orbital_file_name(const std::string& name, const std::string& extension) {
  const auto dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

}  // namespace vv
