#include "result_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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
  // A run writes 1e5 to 1e6 lines: formatted into a buffer by the
  // fixed-column formatter (the bytes "%12.3f meV\n" gives), not one fprintf
  // a line. The buffer stays small and uninitialised: fresh pages are
  // costly to fault in, and a line rarely needs more than 17 of the bytes
  // kept for it.
  constexpr char kUnit[] = " meV\n";
  constexpr std::size_t kLineRoom = fixed_format::kMaxField + sizeof kUnit;
  constexpr std::size_t kBuffer = 1 << 15;
  static_assert(kBuffer > kLineRoom, "the buffer holds at least one line");
  std::unique_ptr<char[]> buffer(new char[kBuffer]);
  char* const start = buffer.get();
  char* const room_end = start + kBuffer - kLineRoom;
  char* at = start;
  for (const double coupling : couplings_ev) {
    at = fixed_format::put_fixed(at, 1000.0 * coupling, 12, 3);
    std::memcpy(at, kUnit, sizeof kUnit - 1);
    at += sizeof kUnit - 1;
    if (at > room_end) {
      std::fwrite(start, 1, static_cast<std::size_t>(at - start), file);
      at = start;
    }
  }
  std::fwrite(start, 1, static_cast<std::size_t>(at - start), file);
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
