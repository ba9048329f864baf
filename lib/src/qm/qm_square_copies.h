// Copies within the n x n row-major matrices of the readers, tile by tile
// (so that the strided side stays in cache) and on several threads when no
// parallel region is active.
#pragma once

#include <cstddef>

namespace qm::detail {

// Sets the upper triangle of `s` from its lower triangle.
void mirror_lower_triangle(double* s, std::size_t n);

}  // namespace qm::detail
