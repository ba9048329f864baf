/*
 * Builds, copies, reshapes and reorders a dense matrix whose elements sit in one block that each
 * object owns alone. Blocks come from acquire() and go back through release(). A reshape that
 * keeps values fills a new block while the old sizes still describe the old one, then releases the
 * old block and only then stores the new sizes. Assignment goes through resize(), so it follows
 * the same path. Refused arguments either end the process through the refuse functions or throw,
 * depending on the operation. Copying and the set_rows family carry all shelves, while resize,
 * assignment and the vector-based row and column calls work on shelf 1.
 */
#include "clib/matrix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <stdexcept>
#include <utility>

#include "clib/matrix_format.h"
#include "clib/matrix_refuse.h"

namespace clib {

namespace matrix_detail {

// Does not return: callers put no return after it, and the [[noreturn]] fail_ methods rely on
// that. exit() unwinds no stack, so matrices that are local variables are not destroyed on this
// path.
void refuse_stdout(const std::string& message) {
  std::cout << message << '\n';
  std::cout.flush();
  std::exit(1);
}

void refuse_stderr(const std::string& message) {
  // Pushes out pending ordinary output first, so that it precedes the error text when both streams
  // go to the same terminal or file.
  std::cout.flush();
  std::cerr << message << '\n';
  std::cerr.flush();
  std::exit(1);
}

}  // namespace matrix_detail

using matrix_detail::refuse_stderr;
using matrix_detail::refuse_stdout;

// ---- storage (allocator in matrix_storage.cpp) ------------------------------

namespace {

// Storage of n doubles, zeroed when asked; a zero count still gives a
// (non-null) empty block.
double* acquire(long long n, bool zero) {
  // A negative n is taken as 0, so the cast to an unsigned type cannot turn it into a huge count.
  const std::size_t count = static_cast<std::size_t>(std::max(n, 0LL));
  // Tested before the multiplication by sizeof(double), which could otherwise wrap round and ask
  // for a block far too small.
  if (count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
  bool zero_filled = false;
  void* p = allocate_block(count * sizeof(double), alignof(double), &zero_filled);
  if (!p) throw std::bad_alloc();
  double* d = static_cast<double*>(p);
  // The fill is skipped when the allocator reports the block as zero already, which saves a pass
  // over a large matrix.
  if (zero && !zero_filled) std::fill_n(d, count, 0.0);
  return d;
}

// The elements are undefined, so a caller writes each of them before anything reads the matrix;
// zeroed() is for blocks that are only partly filled afterwards.
double* allocate(long long n) { return acquire(n, false); }
double* zeroed(long long n) { return acquire(n, true); }
void release(double* p) { release_block(p); }

}  // namespace

// ---- construction -------------------------------------------------------

Matrix::Matrix() : rows(1), cols(1), shel(1), data(zeroed(1)) {}

Matrix::Matrix(int n) : rows(n), cols(1), shel(1), data(nullptr) {
  if (n < 0) {
    std::cout.flush();
    std::cerr << "ERROR: rows of matrix must be >= 0,\n"
              << "       you have r " << n << std::endl;
    std::exit(1);
  }
  // The empty matrix has all three sizes 0 and no block at all, the same state a moved-from matrix
  // is left in.
  if (n == 0) {
    cols = 0;
    shel = 0;
    return;
  }
  data = zeroed(n);
}

Matrix::Matrix(int r, int c) : Matrix(r, c, 1) {}

Matrix::Matrix(int r, int c, int s) : rows(r), cols(c), shel(s), data(nullptr) {
  if (r < 1) refuse_stdout("ERROR: negative number of rows submitted to Matrix");
  if (c < 1) refuse_stdout("ERROR: negative number of cols submitted to Matrix");
  if (s < 1) refuse_stdout("ERROR: negative number of shelves submitted to Matrix");
  // Widening r first makes the whole product long long; in int, 2000 x 2000 x 1000 = 4,000,000,000
  // would overflow.
  data = zeroed(static_cast<long long>(r) * c * s);
}

// An empty vector gives 0 x 1 x 1 with a non-null empty block, unlike Matrix(0), which has sizes 0
// x 0 x 0 and a null pointer.
Matrix::Matrix(std::vector<double> v)
    : rows(static_cast<int>(v.size())), cols(1), shel(1), data(allocate(static_cast<long long>(v.size()))) {
  std::copy(v.begin(), v.end(), data);
}

Matrix::Matrix(std::vector<int> v)
    : rows(static_cast<int>(v.size())), cols(1), shel(1), data(allocate(static_cast<long long>(v.size()))) {
  std::copy(v.begin(), v.end(), data);
}

Matrix::Matrix(std::vector<std::vector<double>> v) : rows(0), cols(0), shel(1), data(nullptr) {
  // Checked fetch of the first row: no rows is an out-of-range error.
  const std::size_t width = v.at(0).size();
  // All widths are compared before anything is allocated: a constructor that throws does not run
  // ~Matrix(), so a block taken earlier would be lost.
  for (const auto& row : v) {
    if (row.size() != width)
      throw std::invalid_argument("vector<vector<double>> not consistent in matrix constructor ");
  }
  rows = static_cast<int>(v.size());
  cols = static_cast<int>(width);
  data = allocate(static_cast<long long>(rows) * cols);
  // Row i starts at i * width: for {{1,2},{3,4},{5,6}} the last row goes to offsets 4 and 5.
  for (int i = 0; i < rows; ++i) std::copy(v[i].begin(), v[i].end(), data + static_cast<std::size_t>(i) * width);
}

Matrix::Matrix(const Matrix& m) : rows(m.rows), cols(m.cols), shel(m.shel), data(nullptr) {
  // A matrix without a block is copied as its sizes and a null pointer, so empty and moved-from
  // matrices can be copied.
  if (m.data) {
    const long long n = static_cast<long long>(rows) * cols * shel;
    data = allocate(n);
    std::copy(m.data, m.data + n, data);
  }
}

// Takes over m's block and leaves m with none, so that only one destructor releases it. There is
// no move assignment: assigning a temporary goes through operator=(const Matrix&) and copies the
// elements.
Matrix::Matrix(Matrix&& m) noexcept : rows(m.rows), cols(m.cols), shel(m.shel), data(m.data) {
  m.rows = m.cols = m.shel = 0;
  m.data = nullptr;
}

Matrix::~Matrix() { release(data); }

Matrix& Matrix::operator=(const Matrix& m) {
  const int r = m.rows, c = m.cols;
  if (this == &m) {
    resize(r, c);  // keeps shelf 1 and drops the others, as a copy of it would
    return *this;
  }
  // resize() refuses sizes below 1, so assigning from an empty matrix ends the program.
  resize(r, c);
  // The target has one shelf but m may have several, so the offsets differ: with m of 2 x 2 x 3,
  // element (2,1,1) is read at offset 6 and written at 2.
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) data[i * c + j] = m.data[m.index(i + 1, j + 1, 1)];
  return *this;
}

// ---- checked access failures --------------------------------------------

void Matrix::fail_get1_row_low() { refuse_stdout("ERROR: get_elem(int r): 0 or negative row submitted"); }
void Matrix::fail_get1_row_high() {
  refuse_stdout("ERROR: get_elem(int r): row value larger than the scope of the Matrix");
}

// Called once the inline check has failed, so the tests only choose the message. Rows are tested
// before columns, and the last message needs no test because it is the one case left.
void Matrix::fail_get2(int r, int c) const {
  const std::string fn = "ERROR: get_elem(int r, int c): ";
  if (r < 1) refuse_stdout(fn + "0 or negative row submitted");
  if (r > rows) refuse_stdout(fn + "row value larger than the scope of the Matrix");
  if (c < 1) refuse_stdout(fn + "0 or negative col submitted");
  refuse_stdout(fn + "col value larger than the scope of the Matrix");
}

void Matrix::fail_get3(int r, int c, int s) const {
  const std::string fn = "ERROR: get_elem(int r, int c, int s): ";
  if (r < 1) refuse_stdout(fn + "0 or negative row submitted");
  if (r > rows) refuse_stdout(fn + "row value larger than the scope of the Matrix");
  if (c < 1) refuse_stdout(fn + "0 or negative col submitted");
  if (c > cols) refuse_stdout(fn + "col value larger than the scope of the Matrix");
  if (s < 1) refuse_stdout(fn + "0 or negative shelf submitted");
  refuse_stdout(fn + "shelf value larger than the scope of the Matrix");
}

void Matrix::fail_set1_row_high() {
  refuse_stdout("ERROR: r value is greater than rows in set_elem(double val, int r)");
}
void Matrix::fail_set1_row_low() {
  refuse_stdout("ERROR: r value is less than or equal to 0 in set_elem(double val, int r)");
}

// The upper bound is tested before the lower one, and the row before the column, so a call with
// both indices out of range reports the row.
void Matrix::fail_set2(int r, int c) const {
  const std::string fn = " in set_elem(double val, int r, int c)";
  if (r > rows) refuse_stdout("ERROR: r value is greater than rows" + fn);
  if (r < 1) refuse_stdout("ERROR: r value is less than or equal to 0" + fn);
  if (c > cols) refuse_stdout("ERROR: c value is greater than rows" + fn);
  refuse_stdout("ERROR: c value is less than or equal to 0" + fn);
}

void Matrix::fail_set3(int r, int c, int s) const {
  const std::string fn = " in set_elem(double val, int r, int c, int s)";
  if (r > rows) refuse_stdout("ERROR: r value is greater than rows" + fn);
  if (r < 1) refuse_stdout("ERROR: r value is less than or equal to 0" + fn);
  if (c > cols) refuse_stdout("ERROR: c value is greater than rows" + fn);
  if (c < 1) refuse_stdout("ERROR: c value is less than or equal to 0" + fn);
  if (s > shel) refuse_stdout("ERROR s value is greater than rows" + fn);
  refuse_stdout("ERROR s value is less than or equal to 0" + fn);
}

// ---- shape changes --------------------------------------------------------

void Matrix::reshape_keeping(int nr, int nc, int ns) {
  // Allocated before the matrix is touched: if this throws, the old block and sizes are still
  // intact. Elements outside the old shape stay 0.
  double* fresh = zeroed(static_cast<long long>(nr) * nc * ns);
  // Only the overlap of both shapes is copied, element by element because offsets move with the
  // sizes: growing 2 x 2 x 1 to 2 x 3 x 1 takes element (2,1) from offset 2 to 3.
  const int kr = std::min(rows, nr), kc = std::min(cols, nc), ks = std::min(shel, ns);
  for (int i = 0; i < kr; ++i)
    for (int j = 0; j < kc; ++j)
      for (int s = 0; s < ks; ++s)
        fresh[(static_cast<long long>(i) * nc + j) * ns + s] =
            data[(static_cast<long long>(i) * cols + j) * shel + s];
  release(data);
  data = fresh;
  rows = nr;
  cols = nc;
  shel = ns;
}

void Matrix::resize(int r, int c) {
  if (r < 1) refuse_stdout("ERROR: must resize row to a value of 1 or greater");
  if (c < 1) refuse_stdout("ERROR: must resize column to a value of 1 or greater");
  double* fresh = zeroed(static_cast<long long>(r) * c);
  // index() still uses the old cols and shel here, as the old block needs; the members may change
  // only after the copy. Shelves beyond the first are dropped.
  const int kr = std::min(rows, r), kc = std::min(cols, c);
  for (int i = 0; i < kr; ++i)
    for (int j = 0; j < kc; ++j) fresh[static_cast<long long>(i) * c + j] = data[index(i + 1, j + 1, 1)];
  release(data);
  data = fresh;
  rows = r;
  cols = c;
  shel = 1;
}

void Matrix::resize_uninitialised(int r, int c) {
  if (r < 1) refuse_stdout("ERROR: must resize row to a value of 1 or greater");
  if (c < 1) refuse_stdout("ERROR: must resize column to a value of 1 or greater");
  const long long count = static_cast<long long>(r) * c;
  // Only the element count matters, not the shape: going from 2 x 6 to 3 x 4 keeps the block of 12
  // and changes just the sizes.
  if (data == nullptr || count != static_cast<long long>(rows) * cols * shel) {
    // Released first, so that a large block can be the one just given back.
    release(data);
    // Emptied before allocating, so that if allocate() throws, the matrix is a valid empty one and
    // the destructor does not release the old block twice.
    data = nullptr;
    rows = cols = shel = 0;
    data = allocate(count);
  }
  rows = r;
  cols = c;
  shel = 1;
}

namespace {

// The shared rule of set_rows, set_cols and set_shel: refuse a negative
// count, do nothing for the current one, warn before shrinking.
bool count_change_allowed(int n, int current, const char* what) {
  if (n < 0) refuse_stdout(std::string("ERROR: negative number submitted to set_") + what);
  if (n == current) return false;
  // The warning does not stop the change: going from 5 rows to 3 prints it and then drops rows 4
  // and 5. A count of 0 is accepted as well.
  if (n < current) {
    std::cout << "WARNING: reducing matrix " << what << " below previous value\n"
              << "         could lose data in the process\n";
  }
  return true;
}

}  // namespace

void Matrix::set_rows(int n) {
  if (count_change_allowed(n, rows, "rows")) reshape_keeping(n, cols, shel);
}

void Matrix::set_cols(int n) {
  if (count_change_allowed(n, cols, "cols")) reshape_keeping(rows, n, shel);
}

void Matrix::set_shel(int n) {
  if (count_change_allowed(n, shel, "shel")) reshape_keeping(rows, cols, n);
}

// ---- rows and columns -------------------------------------------------------

void Matrix::set_row(std::vector<double> v, int r) {
  // Only the length of v is checked. r must lie in 1..rows, since index() tests no bounds.
  if (v.size() != static_cast<std::size_t>(cols)) throw std::invalid_argument("vector is not the same size as matrix");
  for (int j = 1; j <= cols; ++j) data[index(r, j, 1)] = v[j - 1];
}

void Matrix::set_col(std::vector<double> v, int c) {
  if (v.size() != static_cast<std::size_t>(rows)) throw std::invalid_argument("vector is not the same size as matrix");
  for (int i = 1; i <= rows; ++i) data[index(i, c, 1)] = v[i - 1];
}

std::vector<double> Matrix::get_row(int r) const {
  std::vector<double> out(cols);
  for (int j = 1; j <= cols; ++j) out[j - 1] = data[index(r, j, 1)];
  return out;
}

std::vector<double> Matrix::get_col(int c) const {
  std::vector<double> out(rows);
  for (int i = 1; i <= rows; ++i) out[i - 1] = data[index(i, c, 1)];
  return out;
}

Matrix Matrix::getRow(int r) const {
  // Only the upper bound is tested here; an r below 1 is refused by get_elem() in the loop, with
  // that method's message.
  if (r > rows) {
    std::cout.flush();
    std::printf("ERROR: Matrix_getRow cannot return R %d", r);
    std::printf("       because mat has only %d rows\n.", rows);
    std::fflush(stdout);
    std::exit(1);
  }
  Matrix out(1, cols, shel);
  for (int j = 1; j <= cols; ++j)
    for (int s = 1; s <= shel; ++s) out.data[out.index(1, j, s)] = get_elem(r, j, s);
  return out;
}

Matrix Matrix::getCol(int c) const {
  if (c > cols) {
    std::cout.flush();
    std::printf("ERROR: Matrix_getCol cannot return C %d", c);
    std::printf("       because mat has only %d cols\n.", cols);
    std::fflush(stdout);
    std::exit(1);
  }
  Matrix out(rows, 1, shel);
  for (int i = 1; i <= rows; ++i)
    for (int s = 1; s <= shel; ++s) out.data[out.index(i, 1, s)] = get_elem(i, c, s);
  return out;
}

void Matrix::swap_row(int a, int b) {
  if (a == b) return;
  // Both rows are copied out before either is written, otherwise the second write would put back
  // values already replaced.
  std::vector<double> ra = get_row(a), rb = get_row(b);
  set_row(ra, b);
  set_row(rb, a);
}

void Matrix::swap_col(int a, int b) {
  if (a == b) return;
  std::vector<double> ca = get_col(a), cb = get_col(b);
  set_col(ca, b);
  set_col(cb, a);
}

// The saved line is read with the checked accessor so that an index outside
// the matrix ends the program instead of reading past the storage.
void Matrix::move_row(int from, int to) {
  if (from == to) return;
  std::vector<double> saved(cols);
  for (int j = 1; j <= cols; ++j) saved[j - 1] = get_elem(from, j);
  // The rows between shift one place towards `from`, starting next to it so that each is read
  // before it is overwritten: moving 1 to 3 turns A B C into B C A, and 3 to 1 gives C A B.
  if (from < to) {
    for (int i = from; i < to; ++i)
      for (int j = 1; j <= cols; ++j) set_elem(get_elem(i + 1, j), i, j);
  } else {
    for (int i = from; i > to; --i)
      for (int j = 1; j <= cols; ++j) set_elem(get_elem(i - 1, j), i, j);
  }
  // set_row() does not check `to`, but the last step of either loop has already read that row
  // through the checked get_elem().
  set_row(saved, to);
}

void Matrix::move_col(int from, int to) {
  if (from == to) return;
  std::vector<double> saved(rows);
  for (int i = 1; i <= rows; ++i) saved[i - 1] = get_elem(i, from);
  if (from < to) {
    for (int j = from; j < to; ++j)
      for (int i = 1; i <= rows; ++i) set_elem(get_elem(i, j + 1), i, j);
  } else {
    for (int j = from; j > to; --j)
      for (int i = 1; i <= rows; ++i) set_elem(get_elem(i, j - 1), i, j);
  }
  set_col(saved, to);
}

// ---- matching and transpose -------------------------------------------------

std::vector<int> Matrix::matchRow(const Matrix& m, int digits) const {
  // match_lines() reads shelf 1 only, so more shelves are refused rather than ignored. This ends
  // the program, while differing widths throw.
  if (shel != 1 || m.shel != 1) refuse_stderr("ERROR shel should be 1");
  if (m.cols != cols)
    throw std::invalid_argument("match function only works when matrices have same number of columns");
  return matrix_detail::match_lines(*this, m, true, digits);
}

std::vector<int> Matrix::matchCol(const Matrix& m, int digits) const {
  if (shel != 1 || m.shel != 1) refuse_stderr("ERROR: shel should be 1");
  if (m.rows != rows)
    throw std::invalid_argument("match function only works when matrices have same number of rows");
  return matrix_detail::match_lines(*this, m, false, digits);
}

Matrix Matrix::invert() const {
  // An empty matrix has shel 0 and is refused here too.
  if (shel != 1) refuse_stdout("ERROR Matrix_Invert only allowed for 1d and 2d arrays not 3d");
  Matrix t(cols, rows);
  // Element (i, j) goes to (j, i) of a matrix whose rows are `rows` long: in a 2 x 3 matrix,
  // offset 2 (row 1, column 3) lands at 2 * 2 + 0 = 4.
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) t.data[j * rows + i] = data[i * cols + j];
  return t;
}

}  // namespace clib
