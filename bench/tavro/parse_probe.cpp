// Reading a dimer's two files as tavro_virerudezudevava does (same readers,
// same heap set-up, same thread count), next
// to reading their bytes from the page cache. The benchmark runs it once per
// pair, so that the readers meet fresh memory as the program's do.
// Usage: parse_probe <dir> <pairs>; prints one line "read_s parse_s" per
// pair, read first, so that both work on cached files.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clib/matrix_storage.h"
#include "qm_loading.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

size_t read_bytes(const std::vector<std::string>& paths) {
  static std::vector<char> buffer(1 << 20);
  size_t total = 0;
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;)
      total += static_cast<size_t>(got);
    close(fd);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  clib::set_up_heap_for_huge_pages();
  if (argc < 3) return 2;
  const std::string dir = argv[1];
  const int pairs = std::atoi(argv[2]);
  const std::string log = dir + "/dimer.log", fchk = dir + "/dimer.fchk";
  read_bytes({log, fchk});
  for (int p = 0; p < pairs; ++p) {
    Clock::time_point start = Clock::now();
    const size_t bytes = read_bytes({log, fchk});
    const double read_s = seconds_since(start);
    start = Clock::now();
    const vv::QMData d = vv::load_qm_data(log, fchk, 1, vv::Part::kDimer, "dimer", false);
    const double parse_s = seconds_since(start);
    if (d.n <= 0 || bytes == 0) return 1;
    std::printf("%.6f %.6f\n", read_s, parse_s);
  }
  return 0;
}
