/*
 * Assembles the diagonal or the dense matrix of an operator from rows that get_row computes on
 * demand. set_size must come first: the size starts at 0, and both assemblers then return empty
 * results without asking for a row.
 */
#include "framework/matrix_free_operator.h"

#include <stdexcept>
#include <string>

namespace tools {

namespace {

// A short row would fill only part of the result, a long one write past it.
void check_row_length(const Eigen::RowVectorXd& row, int index, int size) {
  if (row.size() != size)
    throw std::runtime_error("matrix-free operator: row " + std::to_string(index) + " has " +
                             std::to_string(row.size()) + " elements, expected " +
                             std::to_string(size));
}

}  // namespace

void MatrixFreeOperator::set_size(int n) {
  if (n < 0)
    throw std::invalid_argument("matrix-free operator: negative size " + std::to_string(n));
  _size = n;
}

Eigen::VectorXd MatrixFreeOperator::diagonal() const {
  Eigen::VectorXd diag = Eigen::VectorXd::Zero(_size);
  for (int i = 0; i < _size; ++i) {
    // A whole row is computed to keep one element, so the diagonal needs as many get_row calls as
    // the full matrix.
    const Eigen::RowVectorXd row = get_row(i);
    check_row_length(row, i, _size);
    diag(i) = row(i);
  }
  return diag;
}

Eigen::MatrixXd MatrixFreeOperator::get_full_matrix() const {
  Eigen::MatrixXd matrix = Eigen::MatrixXd::Zero(_size, _size);
  for (int i = 0; i < _size; ++i) {
    const Eigen::RowVectorXd row = get_row(i);
    check_row_length(row, i, _size);
    matrix.row(i) = row;
  }
  return matrix;
}

}  // namespace tools
