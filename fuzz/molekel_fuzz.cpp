// The Molekel reader on arbitrary bytes: no crash, no undefined behaviour,
// memory in proportion to the input, and coefficients it accepts are n x n
// and finite, with one energy per MO.
#include "fuzz_support.h"
#include "qm/qm_orca.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.mkl");
  qm::Orca orca(false);
  if (!orca.ParseChkFile(path)) return 0;
  if (orca._has_mo_coefficients) {
    tavro_fuzz::require_square(orca._mo_coefficients, orca._basis_set_size, "the MO coefficients");
    tavro_fuzz::require_finite(orca._mo_coefficients, "the MO coefficients");
    if (orca._mo_energies.get_cols() != orca._basis_set_size)
      tavro_fuzz::finding("the energies are not one per MO");
    tavro_fuzz::require_finite(orca._mo_energies, "the MO energies");
  }
  return 0;
}
