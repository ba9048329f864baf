// Reading one calculation (dimer or monomer) through the readers of its
// engine, and checking what they give before anything is computed from it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clib/matrix.h"

namespace vv {

struct QMData {
  int n = 0;                                 // number of orbitals
  int homo = 0;                              // 1-based HOMO index (monomers)
  std::vector<double> energies;              // n orbital energies, hartree (dimer)
  std::optional<clib::Matrix> coefficients;  // n x n, row = AO, column = MO
  std::optional<clib::Matrix> overlap;       // n x n AO overlap (dimer)
  // The files that gave n and the HOMO, the coefficients and the overlap:
  // what a later refusal of those values names.
  std::string size_file, coefficients_file, overlap_file;
};

enum class Part { kDimer, kMonomer };

// `role` names the calculation in messages ("dimer", "monomer 1", ...).
// Which file gives which item is one table in qm_loading.cpp: Gaussian: n,
// HOMO and overlap from the output, energies and coefficients from the
// orbital file. ORCA: the same, but the energies from the output. Q-Chem:
// everything from the orbital file; the output is not read.
// The matrices are moved out of the readers, and each reader is released as
// soon as its data are taken. A reader that fails, throws, or leaves a
// matrix of another size than n x n (or fewer than n energies) is a
// RunFailure naming the role and the file.
QMData load_qm_data(const std::string& file, const std::string& orbital_file, int engine, Part part,
                    const char* role, bool verbose);

}  // namespace vv
