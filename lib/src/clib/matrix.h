// Dense 1-based matrix of doubles with rows, columns and shelves (a third
// dimension), stored in one contiguous row-major array with the shelf
// innermost: element (r, c, s) sits at ((r - 1) * cols + (c - 1)) * shel + (s - 1).
// With one shelf the storage is a plain row-major rows x cols array, which
// callers may read whole through get_elem_ptr.
//
// Refusals follow three fixed styles per operation: a message and exit
// status 1, a std::invalid_argument, or (vector-of-vectors constructor) a
// std::out_of_range. No operation keeps shared state; a matrix is used by
// one thread at a time.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "clib/matrix_storage.h"

namespace clib {

class Matrix {
 public:
  Matrix();                   // 1 x 1 x 1 holding 0.0
  explicit Matrix(int n);     // n x 1 x 1 zeroed; 0 gives the empty 0 x 0 x 0 matrix
  Matrix(int r, int c);       // r x c x 1 zeroed
  Matrix(int r, int c, int s);
  explicit Matrix(std::vector<double> v);  // a column
  explicit Matrix(std::vector<int> v);     // a column, values converted
  explicit Matrix(std::vector<std::vector<double>> v);  // row i = v[i - 1]
  Matrix(const Matrix& m);
  Matrix(Matrix&& m) noexcept;  // leaves m as the empty 0 x 0 x 0 matrix
  ~Matrix();

  // Reshapes to m's rows x cols x 1 and copies m's shelf 1.
  Matrix& operator=(const Matrix& m);

  int get_rows() const { return rows; }
  int get_cols() const { return cols; }
  int get_shel() const { return shel; }
  int total_elem() const { return rows * cols * shel; }
  int index(int r, int c, int s) const { return ((r - 1) * cols + (c - 1)) * shel + (s - 1); }

  double get_elem() const { return data[0]; }
  double get_elem(int r) const {
    if (r < 1) fail_get1_row_low();
    if (r > rows) fail_get1_row_high();
    return data[index(r, 1, 1)];
  }
  double get_elem(int r, int c) const {
    check_get2(r, c);
    return data[index(r, c, 1)];
  }
  double get_elem(int r, int c, int s) const {
    check_get3(r, c, s);
    return data[index(r, c, s)];
  }
  double* get_elem_ptr(int r, int c) const { return data + index(r, c, 1); }
  double* get_elem_ptr() const { return data; }

  void set_elem(double v) { data[0] = v; }
  void set_elem(double v, int r) {
    if (r > rows) fail_set1_row_high();
    if (r < 1) fail_set1_row_low();
    data[index(r, 1, 1)] = v;
  }
  void set_elem(double v, int r, int c) {
    check_set2(r, c);
    data[index(r, c, 1)] = v;
  }
  void set_elem(double v, int r, int c, int s) {
    check_set3(r, c, s);
    data[index(r, c, s)] = v;
  }

  void resize(int r, int c);
  // Reshapes to r x c x 1 with every element undefined, for callers that
  // write all of them next: nothing is copied or zeroed, and storage of the
  // same size is kept. Refuses what resize refuses.
  void resize_uninitialised(int r, int c);
  void set_rows(int n);
  void set_cols(int n);
  void set_shel(int n);

  void set_row(std::vector<double> v, int r);
  void set_col(std::vector<double> v, int c);
  std::vector<double> get_row(int r) const;
  std::vector<double> get_col(int c) const;
  Matrix getRow(int r) const;
  Matrix getCol(int c) const;
  void swap_row(int a, int b);
  void swap_col(int a, int b);
  void move_row(int from, int to);
  void move_col(int from, int to);

  // Entry i names the last row (column) of m equal to row (column) i of this
  // matrix when both are rounded to `digits` decimals, or -1.
  std::vector<int> matchRow(const Matrix& m, int digits) const;
  std::vector<int> matchCol(const Matrix& m, int digits) const;

  Matrix invert() const;  // the transpose; one shelf only

 private:
  // Index checks stay inline; the failing paths print and end the process.
  void check_get2(int r, int c) const {
    if (r < 1 || r > rows || c < 1 || c > cols) fail_get2(r, c);
  }
  void check_get3(int r, int c, int s) const {
    if (r < 1 || r > rows || c < 1 || c > cols || s < 1 || s > shel) fail_get3(r, c, s);
  }
  void check_set2(int r, int c) const {
    if (r < 1 || r > rows || c < 1 || c > cols) fail_set2(r, c);
  }
  void check_set3(int r, int c, int s) const {
    if (r < 1 || r > rows || c < 1 || c > cols || s < 1 || s > shel) fail_set3(r, c, s);
  }
  [[noreturn]] static void fail_get1_row_low();
  [[noreturn]] static void fail_get1_row_high();
  [[noreturn]] void fail_get2(int r, int c) const;
  [[noreturn]] void fail_get3(int r, int c, int s) const;
  [[noreturn]] static void fail_set1_row_high();
  [[noreturn]] static void fail_set1_row_low();
  [[noreturn]] void fail_set2(int r, int c) const;
  [[noreturn]] void fail_set3(int r, int c, int s) const;

  // Reshapes to nr x nc x ns keeping every element inside both shapes.
  void reshape_keeping(int nr, int nc, int ns);

  int rows;
  int cols;
  int shel;
  double* data;
};

// Free functions. Products and copies return new matrices by value.
Matrix Matrix_Multiply(const Matrix& a, const Matrix& b);  // failures throw
Matrix operator*(const Matrix& a, const Matrix& b);        // failures end the program
Matrix Matrix_diag(const Matrix& v);
Matrix Matrix_copy(const Matrix& m);
Matrix Matrix_concatenate_rows(const Matrix& a, const Matrix& b);
Matrix Matrix_concatenate_cols(const Matrix& a, const Matrix& b);
std::ostream& operator<<(std::ostream& os, const Matrix& m);

// x rounded to `digits` decimals, in the stream's default notation with as
// many significant digits as the rounded value needs (at least six); never
// "-0". Equal texts mean equal rounded values.
std::string double_tos(double x, int digits);

}  // namespace clib
