// The Q-Chem formatted-checkpoint reader on arbitrary bytes: no crash, no
// undefined behaviour, memory in proportion to the input, and matrices it
// accepts are n x n and finite, the overlap symmetric.
#include "fuzz_support.h"
#include "qm/qm_qchem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.fchk");
  qm::QChem q(false);
  if (!q.ParseChkFile(path)) return 0;
  // n x n for the count read before them (a later count line may change it).
  const int n = q._ao_overlap.get_rows();
  tavro_fuzz::require_finite(q._mo_energies, "the MO energies");
  if (q._has_mo_coefficients) {
    tavro_fuzz::require_square(q._mo_coefficients, q._mo_coefficients.get_rows(), "the MO coefficients");
    tavro_fuzz::require_finite(q._mo_coefficients, "the MO coefficients");
  }
  if (q._has_ao_overlap) {
    tavro_fuzz::require_square(q._ao_overlap, n, "the overlap");
    tavro_fuzz::require_finite(q._ao_overlap, "the overlap");
    const double* v = q._ao_overlap.get_elem_ptr();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < i; ++j)
        if (v[i * n + j] != v[j * n + i]) tavro_fuzz::finding("the overlap is not symmetric");
  }
  return 0;
}
