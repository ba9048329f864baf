// What soint costs as a durable result. soint holds 4 + 3 (1 + nao^2)
// lines, so its trip to the disk grows with the square of the basis:
//  - the floor: a soint-sized file (the table's 44-byte lines) for the
//    example's basis (25 AOs) and a 13-water cluster of the same basis
//    (325 AOs, the size of the integral benchmark's molecule), written as
//    the earlier build wrote it (a plain file, truncated and closed) and as
//    a result (clib::ReplacedFile: beside its name, synced, renamed, its
//    folder synced); the difference is the least the durable soint adds to
//    a run;
//  - with VANTOR_BENCH_PREVIOUS naming an earlier build of Vantor (bench/run
//    builds 652d6af), the whole run of this build over that one's on the
//    same two molecules, pair by pair in turns (median of 15 ratios; target
//    1.03), with the floor beside it as a share of the earlier run.
// Runs in a temporary directory; ignores its arguments.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "clib/replaced_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path);
  return s.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The bytes of a soint table of nao AOs, in its layout (I5,A5,3X,I5,A5,F20.9).
std::string soint_sized(int nao) {
  std::string text = "\n\n ONE-ELECTRON SOC INTEGRALS <PHI|SOC|PHI>\n " + std::string(45, '-') + "\n";
  char line[64];
  for (const char* c : {"X", "Y", "Z"}) {
    text += std::string(" ") + c + " COMPONENT\n";
    for (int k = 1; k <= nao; ++k)
      for (int l = 1; l <= nao; ++l) {
        std::snprintf(line, sizeof line, "%5d%-5s   %5d%-5s%20.9f\n", l, "PX", k, "DXY", 1e-3 * (l - k));
        text += line;
      }
  }
  return text;
}

// As the earlier build wrote soint: the name itself, truncated, closed.
double write_plain(const std::string& text) {
  const Clock::time_point start = Clock::now();
  std::FILE* f = std::fopen("soint", "w");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
    throw std::runtime_error("cannot write soint");
  return seconds_since(start);
}

// As a result: beside the name, synced, renamed, the folder synced.
double write_durable(const std::string& text) {
  const Clock::time_point start = Clock::now();
  clib::ReplacedFile f("soint");
  if (!f.open() || std::fwrite(text.data(), 1, text.size(), f.file()) != text.size() || !f.commit())
    throw std::runtime_error("cannot replace soint");
  return seconds_since(start);
}

struct Floor {
  double plain, durable;
};

Floor floor_of(int nao) {
  const std::string text = soint_sized(nao);
  std::vector<double> plain, durable;
  for (int k = 0; k < 9; ++k) {
    plain.push_back(write_plain(text));
    durable.push_back(write_durable(text));
  }
  std::printf("  nao %4d, soint %6.2f MB: plain %8.2f ms, as a result %8.2f ms, the sync adds %7.2f ms\n", nao,
              text.size() / 1e6, 1e3 * median(plain), 1e3 * median(durable), 1e3 * (median(durable) - median(plain)));
  return {median(plain), median(durable)};
}

// n waters 6 bohr apart along x, in the example's geometry.
std::string water_cluster(int n) {
  std::string input = "BOHR DIP\n";
  char line[128];
  for (int k = 0; k < n; ++k) {
    const double x = 6.0 * k;
    std::snprintf(line, sizeof line, "O %.4f 0.0 0.2217 1.0\nH %.4f 1.4309 -0.8867 1.0\nH %.4f -1.4309 -0.8867 1.0\n",
                  x, x, x);
    input += line;
  }
  return input + "END\n";
}

// This build's whole run over the earlier one's, in turns.
void paired_runs(const char* what, const std::string& dir, const std::string& previous, const Floor& floor) {
  std::vector<double> ratios, earlier;
  for (int k = 0; k < 15; ++k) {
    const tavro_bench::ChildRun before = tavro_bench::run_child(previous, dir, {});
    const tavro_bench::ChildRun now = tavro_bench::run_child(VANTOR_EXE, dir, {});
    if (before.status != 0 || now.status != 0) throw std::runtime_error(std::string("a run failed on ") + what);
    ratios.push_back(now.seconds / before.seconds);
    earlier.push_back(before.seconds);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("  %-26s whole run %.3f s before, this build / before %.3f (spread %.3f-%.3f; target 1.03, %s);"
              " soint's sync alone %.3f of the earlier run\n",
              what, median(earlier), median(ratios), ratios.front(), ratios.back(),
              median(ratios) <= 1.03 ? "met" : "MISSED", (floor.durable - floor.plain) / median(earlier));
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/soint_sync_bench_XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 1;
  const std::string examples = std::string(TAVRO_SOURCE_DIR) + "/examples/water/";
  try {
    std::printf("soint written as a plain file and as a durable result (median of 9):\n");
    const Floor small = floor_of(25);
    const Floor large = floor_of(325);
    std::remove("soint");
    if (const char* previous = std::getenv("VANTOR_BENCH_PREVIOUS"); previous && *previous) {
      const std::string basis = read_text(examples + "vantor_basis");
      std::filesystem::create_directory("water");
      write_text("water/vantor.inp", read_text(examples + "vantor.inp"));
      write_text("water/vantor_basis", basis);
      std::filesystem::create_directory("cluster");
      write_text("cluster/vantor.inp", water_cluster(13));
      write_text("cluster/vantor_basis", basis);
      std::printf("Vantor, this build against %s (median of 15 pairs):\n", previous);
      paired_runs("water, 25 AOs", std::string(tmpl) + "/water", previous, small);
      paired_runs("13 waters, 325 AOs", std::string(tmpl) + "/cluster", previous, large);
    } else {
      std::printf("VANTOR_BENCH_PREVIOUS not set: no whole runs paired\n");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soint_sync_bench: %s\n", e.what());
    std::filesystem::remove_all(tmpl);
    return 1;
  }
  std::filesystem::remove_all(tmpl);
  return 0;
}
