// clib::Matrix: shapes, storage layout, reshaping, copying and the row and
// column operations. Refusals that end the process are in
// matrix_refusals_test.cpp.
#include "clib/matrix.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using clib::Matrix;

namespace {

// The element count must be the product of the three sizes, so a matrix with no shelves counts no
// elements even if it has rows and columns.
void expect_shape(const Matrix& m, int r, int c, int s) {
  EXPECT_EQ(m.get_rows(), r);
  EXPECT_EQ(m.get_cols(), c);
  EXPECT_EQ(m.get_shel(), s);
  EXPECT_EQ(m.total_elem(), r * c * s);
}

// Element (i, j, s) = 100 s + 10 i + j: every value names its place.
Matrix numbered(int r, int c, int s) {
  Matrix m(r, c, s);
  // The value is readable as digits while rows and columns stay below 10: row 2, column 3, shelf 1
  // gives 123.
  for (int i = 1; i <= r; ++i)
    for (int j = 1; j <= c; ++j)
      for (int k = 1; k <= s; ++k) m.set_elem(100.0 * k + 10.0 * i + j, i, j, k);
  return m;
}

// Holds shelf 1 only, since get_row returns one value per column. Tests that care about deeper
// shelves have to read them with get_elem.
std::vector<std::vector<double>> rows_of(const Matrix& m) {
  std::vector<std::vector<double>> out;
  for (int i = 1; i <= m.get_rows(); ++i) out.push_back(m.get_row(i));
  return out;
}

}  // namespace

// Two kinds of small matrix must not be confused: the default one holds a single zero, while
// Matrix(0) has no shape and no storage, only a null pointer.
TEST(Matrix, ConstructorsGiveTheirShapesZeroed) {
  Matrix d;
  expect_shape(d, 1, 1, 1);
  EXPECT_EQ(d.get_elem(), 0.0);

  Matrix empty(0);
  expect_shape(empty, 0, 0, 0);
  EXPECT_EQ(empty.get_elem_ptr(), nullptr);

  Matrix col(3);
  expect_shape(col, 3, 1, 1);
  Matrix cube(2, 3, 4);
  expect_shape(cube, 2, 3, 4);
  for (int i = 0; i < cube.total_elem(); ++i) EXPECT_EQ(cube.get_elem_ptr()[i], 0.0);
}

TEST(Matrix, VectorsBecomeColumnsAndVectorsOfRowsBecomeRows) {
  Matrix none(std::vector<double>{});
  // An empty vector still counts as a column, 0 x 1 x 1, unlike the 0 x 0 x 0 of Matrix(0).
  expect_shape(none, 0, 1, 1);

  Matrix v(std::vector<double>{1.5, 2.5, 3.5});
  expect_shape(v, 3, 1, 1);
  EXPECT_EQ(v.get_elem(3, 1), 3.5);

  Matrix vi(std::vector<int>{4, -5});
  expect_shape(vi, 2, 1, 1);
  EXPECT_EQ(vi.get_elem(2), -5.0);

  Matrix m(std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}});
  expect_shape(m, 2, 3, 1);
  EXPECT_EQ(m.get_elem(2, 1), 4.0);
  EXPECT_EQ(m.get_elem(1, 3), 3.0);
}

// No rows and uneven rows raise different exception types, neither derived from the other, so a
// caller has to handle both.
TEST(Matrix, VectorOfRowsRefusesNoRowsAndRaggedRows) {
  EXPECT_THROW(Matrix(std::vector<std::vector<double>>{}), std::out_of_range);
  try {
    Matrix m(std::vector<std::vector<double>>{{1, 2}, {3}});
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    // The blank at the end belongs to the expected message.
    EXPECT_STREQ(e.what(), "vector<vector<double>> not consistent in matrix constructor ");
  }
}

TEST(Matrix, StorageIsRowMajorWithTheShelfInnermost) {
  Matrix m = numbered(2, 3, 2);
  const double* p = m.get_elem_ptr();
  // This is the last of the 12 elements: (1*3 + 2)*2 + 1 = 11. Indexes count from 1 while offsets
  // count from 0.
  EXPECT_EQ(m.index(2, 3, 2), ((2 - 1) * 3 + (3 - 1)) * 2 + 1);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int s = 1; s <= 2; ++s) EXPECT_EQ(p[m.index(i, j, s)], m.get_elem(i, j, s));

  Matrix flat = numbered(3, 4, 1);
  // In a matrix four columns wide, row 2, column 3 lies 6 elements from the start.
  EXPECT_EQ(flat.get_elem_ptr(2, 3), flat.get_elem_ptr() + (2 - 1) * 4 + (3 - 1));
  EXPECT_EQ(*flat.get_elem_ptr(2, 3), 123.0);
}

TEST(Matrix, ShortFormsAddressColumnOneShelfOne) {
  Matrix m(3, 4, 2);
  // The value comes first and the indexes after it, so set_elem(7.0, 2) writes 7 to row 2.
  m.set_elem(7.0, 2);
  EXPECT_EQ(m.get_elem(2, 1, 1), 7.0);
  EXPECT_EQ(m.get_elem(2), 7.0);
  m.set_elem(9.0, 3, 4);
  EXPECT_EQ(m.get_elem(3, 4, 1), 9.0);
  EXPECT_EQ(m.get_elem(3, 4, 2), 0.0);
  m.set_elem(5.0);
  EXPECT_EQ(m.get_elem(1, 1, 1), 5.0);
}

TEST(Matrix, CopiesAreIndependentAndKeepEveryShelf) {
  Matrix a = numbered(2, 2, 3);
  Matrix b(a);
  expect_shape(b, 2, 2, 3);
  // Writing to the copy's deepest shelf shows that it shares no storage with its source, even past
  // shelf 1.
  b.set_elem(-1.0, 1, 1, 3);
  EXPECT_EQ(a.get_elem(1, 1, 3), 311.0);
  EXPECT_EQ(b.get_elem(2, 2, 2), 222.0);
  EXPECT_NE(a.get_elem_ptr(), b.get_elem_ptr());
}

// Assignment and copy construction differ: the constructor keeps all shelves, while assignment
// reduces the target to one. Replacing one form by the other in calling code loses or keeps data.
TEST(Matrix, AssignmentCopiesShelfOneOnly) {
  Matrix src = numbered(2, 2, 3);
  Matrix dst(5, 5, 2);
  dst = src;
  expect_shape(dst, 2, 2, 1);
  EXPECT_EQ(rows_of(dst), (std::vector<std::vector<double>>{{111, 112}, {121, 122}}));

  Matrix self = numbered(2, 2, 2);
  Matrix& alias = self;
  // Self-assignment is not a no-op: it drops the second shelf as any other assignment would. The
  // alias keeps compilers from warning about a plain self = self.
  self = alias;
  expect_shape(self, 2, 2, 1);
  EXPECT_EQ(self.get_elem(2, 1), 121.0);
}

TEST(Matrix, ResizeKeepsTheOverlapOfShelfOne) {
  Matrix m = numbered(2, 3, 1);
  // The row width changes from 3 to 2, so 121 must move from offset 3 to offset 2. Column 3 is
  // lost and the new row 3 reads as zeros.
  m.resize(3, 2);
  expect_shape(m, 3, 2, 1);
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<double>>{{111, 112}, {121, 122}, {0, 0}}));

  Matrix deep = numbered(2, 2, 3);
  // Asking for the present rows and columns still cuts the matrix down to one shelf.
  deep.resize(2, 2);
  expect_shape(deep, 2, 2, 1);
  EXPECT_EQ(rows_of(deep), (std::vector<std::vector<double>>{{111, 112}, {121, 122}}));
}

// Readers size a matrix this way and then write every element: the shape is
// the asked one, one shelf, and storage of the same count is kept as it is.
TEST(Matrix, ResizeUninitialisedGivesTheShapeAndKeepsStorageOfTheSameCount) {
  Matrix m = numbered(2, 3, 2);
  const double* before = m.get_elem_ptr();
  // 2*3*2 and 4*3*1 are both 12 elements, so the pointer must not change.
  m.resize_uninitialised(4, 3);
  expect_shape(m, 4, 3, 1);
  EXPECT_EQ(m.get_elem_ptr(), before);

  m.resize_uninitialised(30, 20);
  expect_shape(m, 30, 20, 1);
  // Every element is written before any is read, because nothing is promised about the contents
  // after this kind of resize.
  for (int i = 1; i <= 30; ++i)
    for (int j = 1; j <= 20; ++j) m.set_elem(100.0 * i + j, i, j);
  EXPECT_EQ(m.get_elem(30, 20), 3020.0);
  EXPECT_EQ(m.get_elem(1, 1), 101.0);

  Matrix moved_from = numbered(2, 2, 1);
  Matrix taker(std::move(moved_from));
  // The move left this matrix without storage, so the resize has to provide some before the write
  // below.
  moved_from.resize_uninitialised(1, 1);
  expect_shape(moved_from, 1, 1, 1);
  moved_from.set_elem(5.0, 1, 1);
  EXPECT_EQ(moved_from.get_elem(1, 1), 5.0);
}

TEST(Matrix, OneCountChangesKeepEveryElementAtItsNewPlace) {
  Matrix grow = numbered(2, 3, 2);
  // Growing must print nothing, while shrinking prints a warning. Each capture is ended before the
  // next begins, as gtest allows only one at a time per stream.
  testing::internal::CaptureStdout();
  grow.set_rows(4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expect_shape(grow, 4, 3, 2);
  for (int j = 1; j <= 3; ++j)
    for (int s = 1; s <= 2; ++s) {
      EXPECT_EQ(grow.get_elem(2, j, s), 100.0 * s + 20 + j);
      EXPECT_EQ(grow.get_elem(4, j, s), 0.0);
    }

  Matrix narrow = numbered(2, 3, 1);
  testing::internal::CaptureStdout();
  narrow.set_cols(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: reducing matrix cols below previous value\n         could lose data in the process\n");
  // Row 2 starts at offset 3 in the old layout and at offset 1 in the new one, so cutting off the
  // tail of the storage would not give this result.
  EXPECT_EQ(rows_of(narrow), (std::vector<std::vector<double>>{{111}, {121}}));

  Matrix deeper = numbered(2, 2, 1);
  deeper.set_shel(2);
  expect_shape(deeper, 2, 2, 2);
  // The shelf is the innermost index, so a second one spreads the old values apart: 121 goes from
  // offset 2 to offset 4.
  EXPECT_EQ(deeper.get_elem(2, 1, 1), 121.0);
  EXPECT_EQ(deeper.get_elem(2, 1, 2), 0.0);

  Matrix flat = numbered(2, 2, 2);
  testing::internal::CaptureStdout();
  // Zero shelves is accepted here with a warning, although the three-size constructor refuses it.
  flat.set_shel(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: reducing matrix shel below previous value\n         could lose data in the process\n");
  expect_shape(flat, 2, 2, 0);

  Matrix same = numbered(2, 2, 1);
  const double* before = same.get_elem_ptr();
  testing::internal::CaptureStdout();
  same.set_rows(2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // An unchanged count neither warns nor moves the data, so pointers taken earlier stay valid.
  EXPECT_EQ(same.get_elem_ptr(), before);
}

TEST(Matrix, WholeRowsAndColumns) {
  Matrix m = numbered(3, 2, 2);
  m.set_col({1, 2, 3}, 2);
  EXPECT_EQ(m.get_col(2), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(m.get_elem(1, 2, 2), 212.0);  // other shelves untouched
  m.set_row({8, 9}, 3);
  EXPECT_EQ(m.get_row(3), (std::vector<double>{8, 9}));
  // Columns have three values here, so one vector is a value short and the other a value long;
  // both must be refused.
  for (auto bad : {std::vector<double>{1, 2}, std::vector<double>{1, 2, 3, 4}}) {
    try {
      m.set_col(bad, 1);
      FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "vector is not the same size as matrix");
    }
  }
  EXPECT_THROW(m.set_row({1, 2, 3}, 1), std::invalid_argument);
}

// getCol and getRow return a Matrix with all shelves. get_col and get_row, which differ only in
// spelling, return a plain vector of shelf 1.
TEST(Matrix, GetRowAndGetColCarryEveryShelf) {
  Matrix m = numbered(3, 2, 2);
  Matrix c = m.getCol(2);
  expect_shape(c, 3, 1, 2);
  EXPECT_EQ(c.get_elem(3, 1, 2), 232.0);
  Matrix r = m.getRow(3);
  expect_shape(r, 1, 2, 2);
  EXPECT_EQ(r.get_elem(1, 2, 1), 132.0);
  EXPECT_EQ(r.get_elem(1, 1, 2), 231.0);
}

TEST(Matrix, SwapAndMoveRowsAndColumns) {
  // Both columns hold the row's number, so checking each of them shows that whole rows moved and
  // not just their first elements.
  const std::vector<std::vector<double>> abc{{1, 1}, {2, 2}, {3, 3}};
  struct Case {
    int from, to;
    std::vector<double> firsts;
  };
  // Moving shifts the rows in between by one rather than swapping the ends: 1 to 3 gives 2, 3, 1,
  // where a swap would give 3, 2, 1.
  for (const Case& c : {Case{1, 3, {2, 3, 1}}, Case{3, 1, {3, 1, 2}}, Case{2, 2, {1, 2, 3}}}) {
    Matrix m(abc);
    m.move_row(c.from, c.to);
    EXPECT_EQ(m.get_col(1), c.firsts) << c.from << "->" << c.to;
    EXPECT_EQ(m.get_col(2), c.firsts);
  }

  Matrix cols(std::vector<std::vector<double>>{{1, 2, 3, 4}});
  cols.move_col(4, 2);
  EXPECT_EQ(cols.get_row(1), (std::vector<double>{1, 4, 2, 3}));
  cols.swap_col(1, 4);
  EXPECT_EQ(cols.get_row(1), (std::vector<double>{3, 4, 2, 1}));

  Matrix rows(abc);
  rows.swap_row(1, 3);
  EXPECT_EQ(rows.get_col(1), (std::vector<double>{3, 2, 1}));
  rows.swap_row(2, 2);
  EXPECT_EQ(rows.get_col(1), (std::vector<double>{3, 2, 1}));
}

TEST(Matrix, RowOperationsLeaveOtherShelvesAlone) {
  Matrix m = numbered(3, 2, 2);
  m.move_row(1, 3);
  m.swap_col(1, 2);
  // On shelf 1 the old row 2 is now first and its columns are swapped, which brings 122 to the
  // corner. Shelf 2 still has 211 there.
  EXPECT_EQ(m.get_elem(1, 1, 1), 122.0);
  EXPECT_EQ(m.get_elem(1, 1, 2), 211.0);
  EXPECT_EQ(m.get_elem(3, 2, 2), 232.0);
}

TEST(Matrix, MatchRowNamesTheLastEqualRow) {
  Matrix mine(std::vector<std::vector<double>>{{1, 2}, {3, 4}});
  Matrix other(std::vector<std::vector<double>>{{3, 4}, {1, 2}, {3, 4}});
  // The result has one entry for each row of mine, naming a row of other counted from 1. {3, 4}
  // equals rows 1 and 3, and the later one wins. The 3 in the call is the number of decimals
  // compared.
  EXPECT_EQ(mine.matchRow(other, 3), (std::vector<int>{2, 3}));

  Matrix none(std::vector<std::vector<double>>{{5, 6}, {7, 8}});
  // -1 stands for no match, which cannot be mistaken for a row number.
  EXPECT_EQ(mine.matchRow(none, 3), (std::vector<int>{-1, -1}));

  Matrix t = mine.invert();
  Matrix ot = other.invert();
  EXPECT_EQ(t.matchCol(ot, 3), (std::vector<int>{2, 3}));
}

TEST(Matrix, MatchingComparesAtTheGivenDecimals) {
  // Seven significant digits and a sign around zero: the rounding, not the
  // six digits of a default stream, decides.
  Matrix a(std::vector<std::vector<double>>{{1234567.1, -0.0001}});
  Matrix b(std::vector<std::vector<double>>{{1234567.4, 0.0001}});
  // At 0 decimals both first values become 1234567 and both second ones 0. At 1 decimal 1234567.1
  // and 1234567.4 differ.
  EXPECT_EQ(a.matchRow(b, 0), (std::vector<int>{1}));
  EXPECT_EQ(a.matchRow(b, 1), (std::vector<int>{-1}));
  Matrix c(std::vector<std::vector<double>>{{1234567.1, 0.004}});
  // 0.004 rounds to 0 at two decimals, like -0.0001, but remains 0.004 at three.
  EXPECT_EQ(a.matchRow(c, 2), (std::vector<int>{1}));
  EXPECT_EQ(a.matchRow(c, 3), (std::vector<int>{-1}));
}

// Differing row or column counts raise an exception that a caller can catch, whereas a matrix with
// several shelves makes the same functions end the process.
TEST(Matrix, MatchingRefusesOtherSizesWithAnException) {
  Matrix a(2, 2), b(2, 3), c(3, 2);
  try {
    a.matchRow(b, 2);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "match function only works when matrices have same number of columns");
  }
  try {
    a.matchCol(c, 2);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "match function only works when matrices have same number of rows");
  }
}

TEST(Matrix, InvertGivesTheTranspose) {
  // Unequal sides make a result with rows and columns left unswapped fail on its shape.
  Matrix m = numbered(2, 3, 1);
  Matrix t = m.invert();
  expect_shape(t, 3, 2, 1);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(t.get_elem(j, i), m.get_elem(i, j));
}

TEST(Matrix, MovedFromMatrixIsTheEmptyOne) {
  Matrix a = numbered(2, 2, 1);
  Matrix b(std::move(a));
  expect_shape(b, 2, 2, 1);
  // The source of a move ends up with the same shape as Matrix(0).
  expect_shape(a, 0, 0, 0);  // NOLINT(bugprone-use-after-move)
  a = b;                     // still usable as a target
  EXPECT_EQ(a.get_elem(2, 2), 122.0);
}
