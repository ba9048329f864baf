// Matching of whole rows or columns by their rounded texts, shared by
// Matrix::matchRow and Matrix::matchCol.
#pragma once

#include <vector>

#include "clib/matrix.h"

namespace clib::matrix_detail {

// For each row (by_rows) or column of shelf 1 of `mine`, the 1-based number
// of the last row (column) of `theirs` whose double_tos texts at `digits`
// are all the same, or -1. The two must agree in the other dimension.
std::vector<int> match_lines(const Matrix& mine, const Matrix& theirs, bool by_rows, int digits);

}  // namespace clib::matrix_detail
