// A table of row pointers over contiguous row-major n x n storage, the form
// the matrix product and the coupling sums take.
#pragma once

#include <cstddef>
#include <vector>

namespace vv {

inline std::vector<double*> row_table(double* storage, int n) {
  std::vector<double*> rows(static_cast<size_t>(n > 0 ? n : 0));
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = storage + i * static_cast<size_t>(n);
  return rows;
}

}  // namespace vv
