// The Gaussian formatted-checkpoint reader on arbitrary bytes: no crash, no
// undefined behaviour, memory in proportion to the input (a stated count
// sizes nothing the file cannot hold), and a checkpoint it accepts holds
// finite values, the coefficients n x n.
#include <cmath>
#include <stdexcept>

#include "fuzz_support.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_text_lines.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.fchk");
  qm::Gaussian g;
  if (!g.ParseChkFile(path)) return 0;
  tavro_fuzz::require_finite(g._mo_energies, "the MO energies");
  if (g._has_mo_coefficients) {
    // n x n for the count read before it (a later count line may change that).
    tavro_fuzz::require_square(g._mo_coefficients, g._mo_coefficients.get_rows(), "the MO coefficients");
    tavro_fuzz::require_finite(g._mo_coefficients, "the MO coefficients");
  }
  // The levels stop following the counts at the orbital energies, so a later
  // count line may leave them apart from the final counts; together they
  // still hold the basis size they were taken from, unwrapped.
  if (g._has_unoccupied_levels) {
    const long long basis = static_cast<long long>(g._occupied_levels) + g._unoccupied_levels;
    if (basis < 0 || basis > qm::detail::kLargestSquareSide)
      tavro_fuzz::finding("occupied and unoccupied levels that add up to no basis size");
  }
  for (const double v : g._atomic_coordinates)
    if (!std::isfinite(v)) tavro_fuzz::finding("a coordinate that is not finite");
  return 0;
}
