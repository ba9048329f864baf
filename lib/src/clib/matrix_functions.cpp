// Free functions on clib::Matrix: products, diagonal matrix, copy and
// concatenation.
#include <iostream>
#include <stdexcept>

#include "clib/matrix.h"
#include "clib/matrix_refuse.h"

namespace clib {

using matrix_detail::refuse_stderr;
using matrix_detail::refuse_stdout;

namespace {

// p = a b for one-shelf operands of matching sizes. Row-wise accumulation
// keeps each element's sum in increasing order of the inner index.
Matrix product(const Matrix& a, const Matrix& b) {
  const int n = a.get_rows(), m = a.get_cols(), l = b.get_cols();
  // The constructor zeroes p, which the += below depends on.
  Matrix p(n, l);
  const double* pa = a.get_elem_ptr();
  const double* pb = b.get_elem_ptr();
  double* pp = p.get_elem_ptr();
  for (int i = 0; i < n; ++i) {
    double* row = pp + static_cast<long long>(i) * l;
    // Adds a[i][k] times row k of b to the whole result row, so the inner loop runs along
    // contiguous memory. With a = {1 2; 3 4} and b = {5 6; 7 8}, the first row is 5 6 after k = 0
    // and 5 + 14, 6 + 16 = 19 22 after k = 1.
    for (int k = 0; k < m; ++k) {
      const double aik = pa[static_cast<long long>(i) * m + k];
      const double* brow = pb + static_cast<long long>(k) * l;
      for (int j = 0; j < l; ++j) row[j] += aik * brow[j];
    }
  }
  return p;
}

}  // namespace

// Makes the same checks as operator* but throws, so a caller can catch the mismatch and go on.
Matrix Matrix_Multiply(const Matrix& a, const Matrix& b) {
  if (a.get_shel() != 1 || b.get_shel() != 1)
    throw std::invalid_argument("ERROR: Matrix_Multiply only allowed for 2d nxm matrix not 3d nxmxl\n");
  if (a.get_cols() != b.get_rows())
    throw std::invalid_argument(
        "ERROR: Matrix_Multiply only allowed for nxm by mxl matrices\n"
        "      second matrix must have same number of colums as first\n"
        "      matrix has number of rows\n");
  return product(a, b);
}

// A mismatch prints to standard output and exits with status 1, so an expression using * has no
// error to handle.
Matrix operator*(const Matrix& a, const Matrix& b) {
  if (a.get_shel() != 1 || b.get_shel() != 1)
    refuse_stdout("ERROR: Matrix_Multiply only allowed for 2d nxm matrix not 3d nxmxl");
  if (a.get_cols() != b.get_rows())
    refuse_stdout(
        "ERROR: Matrix_Multiply only allowed for nxm by lxn matrices\n"
        "       second matrix must have same number of colums as first\n"
        "       matrix has number of rows");
  return product(a, b);
}

Matrix Matrix_diag(const Matrix& v) {
  // A 1 x 1 matrix passes and gives a 1 x 1 result.
  if (v.get_rows() >= 2 && v.get_cols() >= 2)
    throw std::invalid_argument("ERROR: Matrix_diag can only create a diagonal matrix from a vector.\n");
  if (v.get_shel() > 1)
    throw std::invalid_argument(
        "ERROR: Matrix_diag cannot create diagonal matrix from a 3d matrix, it must be passed a vector.\n");
  // The longer side sets the size: 1 x 4 is read along its row and 4 x 1 down its column, both
  // giving 4 x 4. Off-diagonal elements keep the constructor's zeros.
  const bool row_vector = v.get_rows() < v.get_cols();
  const int n = row_vector ? v.get_cols() : v.get_rows();
  Matrix d(n, n);
  for (int j = 1; j <= n; ++j) d.set_elem(row_vector ? v.get_elem(1, j) : v.get_elem(j, 1), j, j);
  return d;
}

namespace {

// Copies every element of `part` into `whole`, shifted by the given rows and
// columns.
void place(Matrix& whole, const Matrix& part, int row_offset, int col_offset) {
  // `whole` must have room for the shifted part and at least as many shelves; set_elem() ends the
  // program at the first element that falls outside. Shelf numbers are not shifted.
  for (int i = 1; i <= part.get_rows(); ++i)
    for (int j = 1; j <= part.get_cols(); ++j)
      for (int s = 1; s <= part.get_shel(); ++s)
        whole.set_elem(part.get_elem(i, j, s), row_offset + i, col_offset + j, s);
}

}  // namespace

Matrix Matrix_copy(const Matrix& m) {
  // This constructor refuses sizes below 1, so copying an empty matrix ends the program here,
  // whereas the copy constructor accepts one.
  Matrix c(m.get_rows(), m.get_cols(), m.get_shel());
  place(c, m, 0, 0);
  return c;
}

// A size mismatch ends the program with its message: a stand-in result
// would look like a valid matrix to the caller.
Matrix Matrix_concatenate_rows(const Matrix& a, const Matrix& b) {
  if (a.get_cols() != b.get_cols())
    refuse_stderr("ERROR: concatenate the rows mat1 and mat2 must have the same number of cols!");
  if (a.get_shel() != b.get_shel())
    refuse_stderr("ERROR: concatenate the rows mat1 and mat2 must have the same number of shelves!");
  // Sizes add up only along the joined dimension: a 2 x 3 and a 1 x 3 matrix give 3 x 3, and row 1
  // of b lands in row 2 + 1 = 3.
  Matrix c(a.get_rows() + b.get_rows(), a.get_cols(), a.get_shel());
  place(c, a, 0, 0);
  place(c, b, a.get_rows(), 0);
  return c;
}

Matrix Matrix_concatenate_cols(const Matrix& a, const Matrix& b) {
  if (a.get_rows() != b.get_rows())
    refuse_stderr("ERROR: concatenate the cols mat1 and mat2 must have the same number of rows!");
  if (a.get_shel() != b.get_shel())
    refuse_stderr("ERROR: concatenate the rows mat1 and mat2 must have the same number of shelves!");
  Matrix c(a.get_rows(), a.get_cols() + b.get_cols(), a.get_shel());
  place(c, a, 0, 0);
  // Shifted by a's column count, so column 1 of b follows directly after a's last column in every
  // row and shelf.
  place(c, b, 0, a.get_cols());
  return c;
}

}  // namespace clib
