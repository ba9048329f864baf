#include "molecule/input_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "clib/tvutil_files.h"

namespace molecule_detail {

std::ifstream open_regular(const std::string& file, const std::string& cannot_open, const std::string& kind) {
  if (!regular_file(file.c_str())) {
    // fileExist leaves the reason of a failed status query in errno.
    if (!fileExist(file.c_str())) throw std::runtime_error(cannot_open + ": " + std::strerror(errno));
    throw std::runtime_error(kind + " " + file + " is not a regular file");
  }
  std::ifstream in(file);
  if (!in) throw std::runtime_error(cannot_open + ": " + std::strerror(errno));
  return in;
}

}  // namespace molecule_detail
