// ORCA files in the layouts the ORCA reader consumes.
#pragma once

#include <string>
#include <vector>

#include "calculation.h"

namespace qm_layouts {

// Main output: electron and basis counts, orbital-energy table, overlap
// matrix in blocks of six columns, termination line.
void write_orca_output(const std::string& path, const Calculation& c, int digits = 9);

// Molekel file: occupations, then energies and coefficients in blocks of
// five MOs. `mkl_energies`, when not empty, replaces the energies there.
void write_molekel(const std::string& path, const Calculation& c,
                   const std::vector<double>& mkl_energies = {}, int digits = 9);

}  // namespace qm_layouts
