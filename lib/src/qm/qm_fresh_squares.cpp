/*
 * Resizes the matrix without setting its values, then faults in n * n doubles at its new address.
 */
#include "qm/qm_fresh_squares.h"

#include <cstddef>

namespace qm::detail {

void uninitialised_square(clib::Matrix& m, int n) {
  m.resize_uninitialised(n, n);
  clib::prefault_block(m.get_elem_ptr(), static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * sizeof(double));
}

}  // namespace qm::detail
