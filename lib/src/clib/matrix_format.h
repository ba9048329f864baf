// Rounded texts of whole rows and columns, shared by the matching members.
#pragma once

#include <string>
#include <vector>

#include "clib/matrix.h"

namespace clib::matrix_detail {

// Row i (column j) of shelf 1 as double_tos texts.
std::vector<std::vector<std::string>> rounded_rows(const Matrix& m, int digits);
std::vector<std::vector<std::string>> rounded_cols(const Matrix& m, int digits);

}  // namespace clib::matrix_detail
