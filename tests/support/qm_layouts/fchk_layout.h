// Formatted checkpoints (the Gaussian layout, which Q-Chem and psi4 write
// too): the writer, and a reader of the reference data that is independent
// of the program's readers on purpose, so that tests compare the readers
// against the file contents, not against themselves.
#pragma once

#include <string>

#include "calculation.h"

namespace qm_layouts {

// The counts, "Alpha Orbital Energies" and "Alpha MO coefficients" (MO by
// MO); with `with_overlap` also the packed "Overlap Matrix" section that
// Q-Chem checkpoints carry. Throws std::runtime_error.
void write_fchk(const std::string& path, const Calculation& c, bool with_overlap, int digits = 9);

// Reads a formatted checkpoint with an "Overlap Matrix" lower triangle (as
// the ethylene reference files carry it). Throws std::runtime_error.
Calculation read_fchk_with_overlap(const std::string& path);

}  // namespace qm_layouts
