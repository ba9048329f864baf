// The ORCA output reader on arbitrary bytes: no crash, no undefined
// behaviour, memory in proportion to the input, and an overlap it accepts
// is square, every value finite.
#include "fuzz_support.h"
#include "qm/qm_orca.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.out");
  qm::Orca orca(false);
  if (!orca.ParseLogFile(path)) return 0;
  tavro_fuzz::require_finite(orca._mo_energies, "the MO energies");
  if (orca._has_ao_overlap) {
    tavro_fuzz::require_square(orca._ao_overlap, orca._ao_overlap.get_rows(), "the overlap");
    tavro_fuzz::require_finite(orca._ao_overlap, "the overlap");
  }
  if (orca._number_of_levels != static_cast<std::uint64_t>(orca._mo_energies.get_cols()) &&
      orca._has_occupied_levels)
    tavro_fuzz::finding("the number of levels differs from the energies");
  return 0;
}
