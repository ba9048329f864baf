// Writes the dimer triples on which bench/tavro/same_outputs compares two
// builds of the program: `tavro_write_dimers <dir> <n>...` writes, under
// <dir>, a synthetic dimer of each order n (even) in Gaussian layout
// (n<n>/), and a dimer of sixty coupled sites in each engine's layout, with
// equal monomers (site_<engine>/) and with monomer 2 of other phase and
// five AOs more (site_<engine>_unequal/).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synthetic_dimer.h"
#include "triple_files.h"

namespace {

void write_sites(const std::string& root) {
  std::vector<vv_fixture::Site> sites;
  for (int i = 0; i < 60; ++i) sites.push_back({-0.5 + 0.01 * i, -0.002 * (i % 7 + 1), 0.01 * (i % 5)});
  const struct {
    const char* name;
    vv_fixture::Layout layout;
  } engines[] = {{"gaussian", vv_fixture::Layout::kGaussian},
                 {"orca", vv_fixture::Layout::kOrca},
                 {"qchem", vv_fixture::Layout::kQChem}};
  for (const auto& e : engines) {
    for (bool unequal : {false, true}) {
      const std::string dir = root + "/site_" + e.name + (unequal ? "_unequal" : "");
      mkdir(dir.c_str(), 0755);
      vv_fixture::write_triple(dir, vv_fixture::make_site_dimer(sites, 20, unequal ? -1.0 : 1.0, unequal ? 5 : 0),
                               e.layout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <dir> <n>...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int n = std::atoi(argv[i]);
    if (n < 2 || n % 2) return 2;
    const std::string dir = std::string(argv[1]) + "/n" + std::to_string(n);
    mkdir(dir.c_str(), 0755);
    tavro_bench::write_synthetic_triple(dir, n);
  }
  write_sites(argv[1]);
  return 0;
}
