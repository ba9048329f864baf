// Gaussian logs in the layout the log reader consumes. Real logs carry far
// more; these hold exactly the blocks that the readers and the projection
// read, with as many digits as the source data has.
#pragma once

#include <string>

#include "calculation.h"

namespace qm_layouts {

// The counts, the orbital-energy listing, the "Alpha MOs:" block, the
// overlap printout (D exponents, lower triangle in groups of five columns)
// and the normal-termination line. `digits` significant digits for the
// values. Throws std::runtime_error when the file cannot be written.
void write_gaussian_log(const std::string& path, const Calculation& c, int digits = 9);

// The parts of that log one by one, as the text written there, for tests
// that compose logs of their own: the basis-function and electron counts,
// the overlap printout, the listing and the "Alpha MOs:" block (each with
// the line that follows it in the log), and the normal-termination line.
std::string gaussian_counts(int basis_functions, int alpha_electrons);
std::string gaussian_overlap(const Calculation& c, int digits = 9);
std::string gaussian_listing(const Calculation& c);
std::string gaussian_mo_block(const Calculation& c, int digits = 9);
std::string gaussian_termination();

}  // namespace qm_layouts
