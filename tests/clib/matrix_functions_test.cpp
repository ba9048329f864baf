// Free functions of clib::Matrix: products, diagonal, copy, concatenation,
// the printer and the rounding formatter.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "clib/global_numeric.h"
#include "clib/matrix.h"

using clib::Matrix;

namespace {

// Taking the rows by value lets a test pass a braced list, which is then moved on rather than
// copied again.
Matrix from_rows(std::vector<std::vector<double>> v) { return Matrix(std::move(v)); }

// The row count is an ASSERT because want is indexed with it. A failed ASSERT leaves only this
// helper, not the calling test. Matrix rows count from 1 and want from 0, hence want[i - 1]. Whole
// vectors are compared, so a wrong column count fails as well.
void expect_equal(const Matrix& m, const std::vector<std::vector<double>>& want) {
  ASSERT_EQ(m.get_rows(), static_cast<int>(want.size()));
  ASSERT_EQ(m.get_shel(), 1);
  for (int i = 1; i <= m.get_rows(); ++i) EXPECT_EQ(m.get_row(i), want[i - 1]) << "row " << i;
}

// A call that throws nothing yields a text no expected message equals, so the comparison fails
// visibly. Exceptions of another type are not caught here and fail the test through gtest.
std::string what_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(no exception)";
}

}  // namespace

TEST(MatrixProduct, BothFormsGiveTheProduct) {
  Matrix a = from_rows({{1, 2, 3}, {4, 5, 6}});
  Matrix b = from_rows({{7, 8}, {9, 10}, {11, 12}});
  // Worked by hand: 1*7 + 2*9 + 3*11 = 58 and 4*8 + 5*10 + 6*12 = 154.
  const std::vector<std::vector<double>> ab{{58, 64}, {139, 154}};
  expect_equal(clib::Matrix_Multiply(a, b), ab);
  expect_equal(a * b, ab);
  Matrix col(std::vector<double>{1, 1});
  // Multiplying by a column of ones sums each row: 58 + 64 = 122 and 139 + 154 = 293.
  expect_equal(a * b * col, {{122}, {293}});
}

// Matrix_Multiply reports bad shapes by throwing, whereas operator* prints its own, slightly
// different text and ends the process. Callers that must survive a mismatch depend on this
// difference.
TEST(MatrixProduct, MultiplyThrowsOnBadShapes) {
  EXPECT_EQ(what_of([] { clib::Matrix_Multiply(Matrix(2, 2, 2), Matrix(2, 2)); }),
            "ERROR: Matrix_Multiply only allowed for 2d nxm matrix not 3d nxmxl\n");
  // The first matrix has 3 columns and the second 2 rows, so the inner sizes disagree although
  // both shapes are equal.
  EXPECT_EQ(what_of([] { clib::Matrix_Multiply(Matrix(2, 3), Matrix(2, 3)); }),
            "ERROR: Matrix_Multiply only allowed for nxm by mxl matrices\n"
            "      second matrix must have same number of colums as first\n"
            "      matrix has number of rows\n");
}

// A row, a column and a single value all count as vectors; n values give an n x n matrix.
TEST(MatrixDiag, RowsColumnsAndSingleValues) {
  const std::vector<std::vector<double>> d3{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  expect_equal(clib::Matrix_diag(from_rows({{1, 2, 3}})), d3);
  expect_equal(clib::Matrix_diag(Matrix(std::vector<double>{1, 2, 3})), d3);
  expect_equal(clib::Matrix_diag(from_rows({{4}})), {{4}});
  EXPECT_EQ(what_of([] { clib::Matrix_diag(Matrix(2, 2)); }),
            "ERROR: Matrix_diag can only create a diagonal matrix from a vector.\n");
  // One row alone is not enough: the second shelf makes this 3d and selects the other message.
  EXPECT_EQ(what_of([] { clib::Matrix_diag(Matrix(1, 3, 2)); }),
            "ERROR: Matrix_diag cannot create diagonal matrix from a 3d matrix, it must be passed a vector.\n");
}

TEST(MatrixCopyAndConcatenate, KeepEveryShelfInPlace) {
  Matrix a(2, 1, 2), b(1, 1, 2);
  // The sign marks the shelf and the magnitude the row in the joined matrix: 1, 2, 3 on shelf 1
  // and -1, -2, -3 on shelf 2. A mix-up of shelves or rows therefore shows in the value.
  a.set_elem(1, 1, 1, 1);
  a.set_elem(2, 2, 1, 1);
  a.set_elem(-1, 1, 1, 2);
  a.set_elem(-2, 2, 1, 2);
  b.set_elem(3, 1, 1, 1);
  b.set_elem(-3, 1, 1, 2);

  Matrix c = clib::Matrix_copy(a);
  EXPECT_EQ(c.get_shel(), 2);
  EXPECT_EQ(c.get_elem(2, 1, 2), -2.0);

  Matrix rows = clib::Matrix_concatenate_rows(a, b);
  EXPECT_EQ(rows.get_rows(), 3);
  EXPECT_EQ(rows.get_cols(), 1);
  EXPECT_EQ(rows.get_shel(), 2);
  for (int s = 1; s <= 2; ++s)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(rows.get_elem(i, 1, s), (s == 1 ? 1 : -1) * i);

  Matrix at = from_rows({{1, 2}, {3, 4}});
  Matrix bt = from_rows({{5}, {6}});
  expect_equal(clib::Matrix_concatenate_cols(at, bt), {{1, 2, 5}, {3, 4, 6}});
}

TEST(MatrixPrinter, WritesEveryShelf) {
  Matrix m(2, 2, 2);
  // Each value is distinct, as in 1*10 + 2 + 0.5*1 = 12.5 for row 2, column 1, shelf 1. Halves are
  // exact in binary, so the printed text has no rounding in it.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int s = 1; s <= 2; ++s) m.set_elem(s * 10 + i + 0.5 * j, i, j, s);
  std::ostringstream os;
  os << m;
  EXPECT_EQ(os.str(),
            "Matrix Attributes\nrows 2\ncols 2\nshel 2"
            "\nShelf 1\n\tCol 1\tCol 2\t\nRow 1\t11.5\t12\t\nRow 2\t12.5\t13\t\n"
            "\nShelf 2\n\tCol 1\tCol 2\t\nRow 1\t21.5\t22\t\nRow 2\t22.5\t23\t\n");
}

// With fixed notation and two decimals a third prints as 0.33; a printer that ignored the stream's
// settings would give 0.333333.
TEST(MatrixPrinter, UsesTheStreamsNumberFormat) {
  Matrix m(1, 1);
  m.set_elem(1.0 / 3.0, 1, 1);
  std::ostringstream os;
  os.setf(std::ios::fixed);
  os.precision(2);
  os << m;
  EXPECT_NE(os.str().find("Row 1\t0.33\t\n"), std::string::npos) << os.str();
}

TEST(DoubleTos, RoundsToTheGivenDecimals) {
  struct Case {
    double x;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {3.14159, 2, "3.14"},
      {2.5, 0, "3"},  // halves away from zero
      {-2.5, 0, "-3"},
      {0.0000123456, 9, "1.2346e-05"},  // the stream's default notation
      {-0.0001, 2, "0"},                // no negative zero
      {-0.0, 3, "0"},
      {1234567.891, 2, "1234567.89"},  // more than six significant digits
      {1234567.891, 0, "1234568"},
      {0.1 + 0.2, 9, "0.3"},
      {100000.0, 3, "100000"},
      {1e300, 2, "1e+300"},
      {-7.25, 1, "-7.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(clib::double_tos(c.x, c.digits), c.text) << c.x << " " << c.digits;
}

TEST(DoubleTos, EqualTextsMeanEqualRoundedValues) {
  // 12345.678 and 12345.679 agree in six significant digits only.
  EXPECT_NE(clib::double_tos(12345.678, 3), clib::double_tos(12345.679, 3));
  // Both values round to 12345.678, one from above and one from below, so their texts must agree.
  EXPECT_EQ(clib::double_tos(12345.6781, 3), clib::double_tos(12345.6779, 3));
}

// The reference binds only if both names mean the same class. double_tos takes a plain double, so
// argument-dependent lookup cannot find it and the name has to be visible at global scope.
TEST(GlobalNumeric, ExportsTheSameClassAndFunctions) {
  ::Matrix m(2, 2);
  clib::Matrix& same = m;
  same.set_elem(2.0, 1, 1);
  ::Matrix p = Matrix_Multiply(m, m);
  EXPECT_EQ(p.get_elem(1, 1), 4.0);
  EXPECT_EQ(double_tos(p.get_elem(1, 1), 1), "4");
}
