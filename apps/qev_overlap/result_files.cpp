#include "result_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "clib/replaced_file.h"
#include "molecule/fixed_format.h"

std::string pdb_output_name(int postfix, const std::string& pdb) {
  return "mol" + std::to_string(postfix) + "_" + pdb;
}

std::string hole_result_name(int postfix) { return "VH" + std::to_string(postfix) + ".dat"; }

std::string electron_result_name(int postfix) {
  return "VL" + std::to_string(postfix) + ".dat";
}

namespace {

[[noreturn]] void cannot(const char* what, const std::string& path, int cause) {
  throw std::runtime_error(std::string("cannot ") + what + " result file " + path + ": " + std::strerror(cause));
}

void open(clib::ReplacedFile& file) {
  if (!file.open()) cannot("create", file.target(), errno);
}

// The lines of one file into its temporary; write errors show at close.
void put_couplings(std::FILE* file, const std::vector<double>& couplings_ev) {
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
}

}  // namespace

void write_result_file(const std::string& path, const std::vector<double>& couplings_ev) {
  clib::ReplacedFile file(path);
  open(file);
  put_couplings(file.file(), couplings_ev);
  if (!file.commit()) cannot("write", path, errno);
}

void write_result_files(const std::string& hole, const std::vector<double>& first_ev,
                        const std::string& electron, const std::vector<double>& last_ev) {
  clib::ReplacedFile files[2] = {clib::ReplacedFile(hole), clib::ReplacedFile(electron)};
  open(files[0]);
  open(files[1]);
  put_couplings(files[0].file(), first_ev);
  put_couplings(files[1].file(), last_ev);
  const clib::ReplacedFile* failed = nullptr;
  if (!clib::commit_all({&files[0], &files[1]}, &failed)) cannot("write", failed->target(), errno);
}
