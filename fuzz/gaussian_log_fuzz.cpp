// The Gaussian log reader on arbitrary bytes: no crash, no undefined
// behaviour, memory in proportion to the input, and a log it accepts holds
// finite square blocks (the overlap symmetric).
#include <stdexcept>

#include "fuzz_support.h"
#include "qm/qm_gaussian.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.log");
  qm::Gaussian g;
  try {
    if (!g.ParseLogFile(path)) return 0;
  } catch (const std::runtime_error&) {  // merged fields, no archive energy, an invalid single value
    return 0;
  }
  tavro_fuzz::require_finite(g._mo_energies, "the MO energies");
  if (g._has_mo_coefficients) {
    tavro_fuzz::require_square(g._mo_coefficients, g._mo_coefficients.get_rows(), "the MO coefficients");
    tavro_fuzz::require_finite(g._mo_coefficients, "the MO coefficients");
  }
  if (g._has_ao_overlap) {
    const clib::Matrix& s = g._ao_overlap;
    const int n = s.get_rows();
    tavro_fuzz::require_square(s, n, "the overlap");
    tavro_fuzz::require_finite(s, "the overlap");
    const double* v = s.get_elem_ptr();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < i; ++j)
        if (v[i * n + j] != v[j * n + i]) tavro_fuzz::finding("the overlap is not symmetric");
  }
  return 0;
}
