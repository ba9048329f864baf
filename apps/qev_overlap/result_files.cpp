#include "result_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

std::string pdb_output_name(int postfix, const std::string& pdb) {
  return "mol" + std::to_string(postfix) + "_" + pdb;
}

std::string hole_result_name(int postfix) { return "VH" + std::to_string(postfix) + ".dat"; }

std::string electron_result_name(int postfix) {
  return "VL" + std::to_string(postfix) + ".dat";
}

void write_result_file(const std::string& path, const std::vector<double>& couplings_ev) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file)
    throw std::runtime_error("cannot create result file " + path + ": " + std::strerror(errno));
  std::fprintf(file, "%lu\n", static_cast<unsigned long>(couplings_ev.size()));
  for (double j : couplings_ev) std::fprintf(file, "%12.3f meV\n", 1000.0 * j);
  // A short write (a full disk) must not leave a file that looks complete.
  const bool written = std::ferror(file) == 0;
  const int saved = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int cause = written ? errno : saved;
    std::remove(path.c_str());
    throw std::runtime_error("cannot write result file " + path + ": " + std::strerror(cause));
  }
}
