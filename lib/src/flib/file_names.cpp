// Parts of file names, on fixed-length buffers.
#include "flib/file_module.h"

namespace flib {
namespace {

// Position (0-based) of the last ch within the first t characters, or npos.
std::size_t last_of(const std::string& s, char ch, std::size_t t) {
  // rfind takes the last index a match may start at, hence t - 1. For t = 0 that would wrap to the
  // largest size_t and search the whole text.
  return t == 0 ? std::string::npos : s.rfind(ch, t - 1);
}

}  // namespace

std::string name_ext(const std::string& fname) {
  const std::string w = adjustl(fname);
  const std::size_t t = static_cast<std::size_t>(len_trim(w));
  const std::size_t p = last_of(w, '.', t);
  if (p == std::string::npos) return std::string(fname.size(), ' ');
  // For "run.dat  " t is 7 and p is 3, so the 7 - 3 - 1 = 3 characters "dat" are taken and padded.
  return assign(w.substr(p + 1, t - p - 1), fname.size());
}

std::string name_base(const std::string& name) {
  const std::string w = adjustl(name);
  const std::size_t t = static_cast<std::size_t>(len_trim(w));
  const std::size_t p = last_of(w, '/', t);
  if (p == std::string::npos) return w;
  return assign(w.substr(p + 1, t - p - 1), name.size());
}

std::string name_dir(const std::string& name) {
  const std::string w = adjustl(name);
  const std::size_t p = last_of(w, '/', static_cast<std::size_t>(len_trim(w)));
  if (p == std::string::npos || p == 0) return std::string(name.size(), ' ');
  return assign(w.substr(0, p), name.size());
}

// name_base has already dropped the directories, so a point in a directory name is not taken for
// an extension: "/a.b/c.tar.gz" gives "c.tar".
std::string name_main(const std::string& fname) {
  const std::string b = name_base(fname);
  const std::size_t p = b.rfind('.');
  if (p == std::string::npos) return b;
  return assign(b.substr(0, p), fname.size());
}

}  // namespace flib
