#include "result_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "molecule/fixed_format.h"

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
  // A run writes 1e5 to 1e6 lines: formatted in blocks by the fixed-column
  // formatter (the bytes "%12.3f meV\n" gives), not one fprintf a line.
  constexpr std::size_t kLines = 4096;
  constexpr char kUnit[] = " meV\n";
  std::string block(kLines * (fixed_format::kMaxField + sizeof kUnit), '\0');
  for (std::size_t first = 0; first < couplings_ev.size(); first += kLines) {
    char* at = block.data();
    const std::size_t last = std::min(couplings_ev.size(), first + kLines);
    for (std::size_t k = first; k < last; ++k) {
      at = fixed_format::put_fixed(at, 1000.0 * couplings_ev[k], 12, 3);
      std::memcpy(at, kUnit, sizeof kUnit - 1);
      at += sizeof kUnit - 1;
    }
    std::fwrite(block.data(), 1, static_cast<std::size_t>(at - block.data()), file);
  }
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
