// Taking file names apart at the separator "/".
#include "clib/clib_utils.h"

namespace clib {

std::string remove_filename_extension(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t file_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = name.rfind('.');
  // A last dot that lies before file_start belongs to a directory, so "run.d/out" comes back
  // whole. A dot that opens the file part still counts: ".rc" gives an empty name.
  if (dot == std::string::npos || dot < file_start) return name;
  return name.substr(0, dot);
}

std::string getFileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string getPath(const std::string& path) {
  // "/a" gives an empty text, just as "a" does.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace clib
