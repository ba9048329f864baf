// A square matrix of MO coefficients (or any nao x nao AO matrix): n x n
// reals stored by columns, element (i, j) 1-based, column j = MO j, row
// i = AO i, the layout of the scratch records. Every element access is
// bounds-checked (a bad index is a programming fault: vantor's bounds
// fault); loops over many elements take `data()` or `column()`.
//
// `make_matrix` is how the steps obtain their scratch matrices: a matrix
// that cannot be allocated stops the run with "<who>: ALLOCATION FAILED".
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "vantor/farray.h"

namespace twostate {

class MoMatrix {
 public:
  MoMatrix() = default;
  explicit MoMatrix(int n) : n_(n), v_(std::size_t(n) * std::size_t(n), 0.0) {}

  int n() const { return n_; }
  double& operator()(int i, int j) { return v_[index(i, j)]; }
  double operator()(int i, int j) const { return v_[index(i, j)]; }
  double* column(int j) { return v_.data() + index(1, j); }
  const double* column(int j) const { return v_.data() + index(1, j); }
  double* data() { return v_.data(); }
  const double* data() const { return v_.data(); }
  void zero() { v_.assign(v_.size(), 0.0); }

 private:
  std::size_t index(int i, int j) const {
    if (i < 1 || i > n_) vantor::farray_bounds_fault(i, 1, n_);
    if (j < 1 || j > n_) vantor::farray_bounds_fault(j, 1, n_);
    return std::size_t(i - 1) + std::size_t(j - 1) * std::size_t(n_);
  }
  int n_ = 0;
  std::vector<double> v_;
};

MoMatrix make_matrix(int n, std::string_view who);
std::vector<double> make_vector(int n, std::string_view who);

}  // namespace twostate
