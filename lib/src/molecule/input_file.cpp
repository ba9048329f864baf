/*
 * Reads a whole input file into memory and returns it as a string stream, turning the two kinds of
 * failure into differently worded exceptions.
 */
#include "molecule/input_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "clib/tvutil_files.h"

namespace molecule_detail {

std::istringstream open_regular(const std::string& file, const std::string& cannot_open, const std::string& kind) {
  std::string text;
  bool not_regular = false;
  if (!read_regular_file(file.c_str(), text, not_regular)) {
    // Decided first, since this refusal does not use errno.
    if (not_regular) throw std::runtime_error(kind + " " + file + " is not a regular file");
    throw std::runtime_error(cannot_open + ": " + std::strerror(errno));
  }
  return std::istringstream(std::move(text));
}

}  // namespace molecule_detail
