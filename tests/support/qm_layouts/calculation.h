// One quantum-chemistry calculation as the layout writers need it. The
// writers (gaussian_log_layout.h, fchk_layout.h, orca_layout.h) put it into
// the files each engine writes, for the reader tests, the program tests and
// the benchmark, which need files that no program here writes.
#pragma once

#include <vector>

namespace qm_layouts {

struct Calculation {
  int n = 0;                         // basis functions = orbitals
  int alpha_electrons = 0;           // occupied alpha orbitals (HOMO index)
  std::vector<double> energies;      // n, hartree
  std::vector<double> coefficients;  // n x n row-major: [ao * n + mo]
  std::vector<double> overlap;       // n x n row-major, symmetric
};

}  // namespace qm_layouts
