// A dense synthetic dimer triple of any size, for timing: random but
// well-conditioned MO coefficients, a diagonally dominant overlap, sorted
// orbital energies. The couplings it gives mean nothing; the work and the
// file sizes are those of a real calculation of that size.
#pragma once

#include <string>

namespace tavro_bench {

struct TripleFiles {
  std::string dir;  // holds dimer.log/.fchk, mon1.log/.fchk, mon2.log/.fchk
  std::string paths[6];
  size_t bytes = 0;  // total size of the six files
};

// Writes the triple for a dimer of n basis functions (n even) under `dir`.
TripleFiles write_synthetic_triple(const std::string& dir, int n);

}  // namespace tavro_bench
