// A square linear operator that is never stored: a derived class computes
// one row at a time, and the base assembles the diagonal or, for small
// operators, the full dense matrix from those rows.
#pragma once

#include <Eigen/Dense>

namespace tools {

class MatrixFreeOperator {
 public:
  // Row `index` (0-based) of the operator, with exactly size() elements.
  virtual Eigen::RowVectorXd get_row(int index) const = 0;
  virtual ~MatrixFreeOperator() = default;

  int size() const { return _size; }
  // Throws std::invalid_argument for a negative dimension.
  void set_size(int n);

  // Element i of row i, for every i; one row is alive at a time. Throws
  // std::runtime_error when a row has the wrong length.
  Eigen::VectorXd diagonal() const;
  // Row i is get_row(i); meant for small operators. Throws as diagonal().
  Eigen::MatrixXd get_full_matrix() const;

 private:
  int _size = 0;
};

}  // namespace tools
