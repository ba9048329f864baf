// Jacobi solver, eigenvalue sort and 3 x 3 algebra of the utility source.
// Eigen-decompositions are checked by identities (A v = d v, orthonormal
// columns, trace) and, where the algorithm fixes them, by exact signs.
#include "clib/tvutil_algebra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <regex>

#include "run_capture.h"

namespace {

// One over the square root of 2, the size of each component in the unit eigenvectors of {{2, 1},
// {1, 2}}.
constexpr double kS = 0.70710678118654752;

// Eigenvalue d[j] belongs to column j of v, not to row j; nrot is the number of rotations reported
// by the solver.
struct Eigen3 {
  double d[3];
  double v[3][3];
  int nrot;
};

// Works on a copy because jacobi_nr writes to the matrix it is given. With n = 2 the third row and
// column are left out, and the matching entries of the result are not meaningful.
Eigen3 solve(const double a_in[3][3], int n = 3) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = a_in[i][j];
  Eigen3 e{};
  jacobi_nr(a, n, e.d, e.v, e.nrot);
  return e;
}

// Tests the decomposition without knowing the eigenvectors, whose signs may differ: order of d, A
// v = d v for each column, orthonormal columns, and the sum of d against the trace. It expects a
// full 3 x 3 solution.
void expect_decomposition(const double a[3][3], const Eigen3& e, double tol) {
  double trace = 0.0, sum = 0.0;
  for (int j = 0; j < 3; ++j) {
    trace += a[j][j];
    sum += e.d[j];
    if (j > 0) {
      EXPECT_GE(e.d[j - 1], e.d[j]) << "descending";
    }
    for (int i = 0; i < 3; ++i) {
      double av = 0.0;
      for (int k = 0; k < 3; ++k) av += a[i][k] * e.v[k][j];
      EXPECT_NEAR(av, e.d[j] * e.v[i][j], tol) << "A v = d v, column " << j << " row " << i;
    }
    // The case k == j tests unit length; the others test that two columns are perpendicular.
    for (int k = 0; k < 3; ++k) {
      double dot = 0.0;
      for (int i = 0; i < 3; ++i) dot += e.v[i][j] * e.v[i][k];
      EXPECT_NEAR(dot, j == k ? 1.0 : 0.0, tol) << "columns " << j << ", " << k;
    }
  }
  EXPECT_NEAR(trace, sum, tol);
}

void expect_matrix_near(const double got[3][3], const double want[3][3], double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], tol) << "[" << i << "][" << j << "]";
}

}  // namespace

TEST(Jacobi, DiagonalMatrixNeedsNoRotation) {
  const double a[3][3] = {{2, 0, 0}, {0, 7, 0}, {0, 0, -1}};
  Eigen3 e = solve(a);
  EXPECT_EQ(e.nrot, 0);
  EXPECT_EQ(e.d[0], 7.0);
  EXPECT_EQ(e.d[1], 2.0);
  EXPECT_EQ(e.d[2], -1.0);
  // The sorted values 7, 2, -1 come from diagonal places 1, 0, 2, so the unit columns are
  // reordered the same way.
  const double v[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  expect_matrix_near(e.v, v, 0.0);
}

// All values are equal, so only the sort decides the column order. The expected one is what a
// selection sort gives when it takes the last of equal values: columns 0 and 2 change places, then
// 1 and 2.
TEST(Jacobi, IdentityColumnsFollowTheTieRule) {
  const double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Eigen3 e = solve(a);
  for (double x : e.d) EXPECT_EQ(x, 1.0);
  // Columns (0, 0, 1), (1, 0, 0), (0, 1, 0).
  const double v[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  expect_matrix_near(e.v, v, 0.0);
}

TEST(Jacobi, TwoByTwoTakesOneRotationWithFixedSigns) {
  const double a[3][3] = {{2, 1, 0}, {1, 2, 0}, {0, 0, 0}};
  Eigen3 e = solve(a, 2);
  // A 2 x 2 matrix has a single off-diagonal element, and one rotation clears it. The eigenvalues
  // are 2 + 1 and 2 - 1.
  EXPECT_EQ(e.nrot, 1);
  EXPECT_NEAR(e.d[0], 3.0, 1e-15);
  EXPECT_NEAR(e.d[1], 1.0, 1e-15);
  EXPECT_NEAR(e.v[0][0], kS, 1e-15);
  EXPECT_NEAR(e.v[1][0], kS, 1e-15);
  EXPECT_NEAR(e.v[0][1], kS, 1e-15);
  EXPECT_NEAR(e.v[1][1], -kS, 1e-15);
}

TEST(Jacobi, BlockMatrixSignsAndOrder) {
  const double a[3][3] = {{2, 1, 0}, {1, 2, 0}, {0, 0, 5}};
  Eigen3 e = solve(a);
  EXPECT_EQ(e.nrot, 1);
  const double d[3] = {5, 3, 1};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(e.d[j], d[j], 1e-15);
  // Value 5 belongs to the third axis and moves to the front; the two columns of the upper block
  // follow with the same signs as in the 2 x 2 case.
  const double v[3][3] = {{0, kS, kS}, {0, kS, -kS}, {1, 0, 0}};
  expect_matrix_near(e.v, v, 1e-15);
}

// The fixed seed makes a failure repeatable. Each drawn value is stored on both sides of the
// diagonal, as the identities need a symmetric matrix.
TEST(Jacobi, RandomSymmetricMatricesSatisfyTheIdentities) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-5.0, 5.0);
  for (int trial = 0; trial < 200; ++trial) {
    double a[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j) a[i][j] = a[j][i] = u(gen);
    expect_decomposition(a, solve(a), 1e-12);
  }
}

TEST(Jacobi, RepeatedEigenvalue) {
  // R diag(2, 2, 5) R^T with R a rotation about (1, 1, 1).
  double r[3][3], rt[3][3], t[3][3], a[3][3];
  const double u[3] = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  // The axis is oblique, so the rotation mixes all three coordinates and the matrix is no longer
  // diagonal.
  rot_matrix_from_dir_vector_and_angle(r, u, 40.0);
  const double d[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 5}};
  mat_mat_mul(r, d, t);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rt[i][j] = r[j][i];
  mat_mat_mul(t, rt, a);
  Eigen3 e = solve(a);
  // Any orthonormal pair in the plane of the double value 2 is a valid answer, so the vectors are
  // tested by the identities and not by their entries.
  expect_decomposition(a, e, 1e-12);
  EXPECT_NEAR(e.d[0], 5.0, 1e-12);
  EXPECT_NEAR(e.d[2], 2.0, 1e-12);
}

TEST(Jacobi, ReadsOnlyTheUpperTriangleAndKeepsTheRest) {
  const double sym[3][3] = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 1}};
  // The values below the diagonal contradict the symmetric matrix on purpose: reading one of them
  // would spoil the decomposition. jacobi_nr is called directly, since the copy made by solve
  // would hide what happens to the input.
  double a[3][3] = {{4, 1, 2}, {99, 3, 0.5}, {98, 97, 1}};
  Eigen3 e{};
  jacobi_nr(a, 3, e.d, e.v, e.nrot);
  expect_decomposition(sym, e, 1e-12);
  EXPECT_EQ(a[1][0], 99.0);
  EXPECT_EQ(a[2][0], 98.0);
  EXPECT_EQ(a[2][1], 97.0);
  EXPECT_EQ(a[0][0], 4.0);
  EXPECT_EQ(a[2][2], 1.0);
  // The upper off-diagonal part is used as working space and ends at zero, while the diagonal
  // keeps its input values.
  EXPECT_EQ(a[0][1], 0.0);
}

TEST(Jacobi, NoConvergenceReportsAndReturnsUnsorted) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN off the diagonal makes every ordinary comparison with it false, so the sweeps can't
  // reach convergence.
  double a[3][3] = {{1, nan, 0}, {nan, 3, 0}, {0, 0, 2}};
  Eigen3 e{};
  testing::internal::CaptureStdout();
  jacobi_nr(a, 3, e.d, e.v, e.nrot);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Too many iterations in routine jacobi\n");
  // Sorted output would read 3, 2, 1; the order 1, 3, 2 is that of the input diagonal and shows
  // that the sort is skipped on failure.
  EXPECT_EQ(e.d[0], 1.0);
  EXPECT_EQ(e.d[1], 3.0);
  EXPECT_EQ(e.d[2], 2.0);
  EXPECT_EQ(e.nrot, 0);
}

TEST(Eigsrt, SortsDescendingWithOrWithoutVectors) {
  double d[3] = {1, 3, 2};
  // A null vector matrix is accepted: only the values are sorted.
  eigsrt_nr(d, nullptr, 3);
  EXPECT_EQ(d[0], 3.0);
  EXPECT_EQ(d[1], 2.0);
  EXPECT_EQ(d[2], 1.0);

  double d2[3] = {1, 3, 2};
  double v[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  eigsrt_nr(d2, v, 3);
  // The values 1, 3, 2 are taken in the order of places 1, 2, 0, and whole columns follow: the row
  // {1, 2, 3} becomes {2, 3, 1}.
  const double want[3][3] = {{2, 3, 1}, {5, 6, 4}, {8, 9, 7}};
  expect_matrix_near(v, want, 0.0);

  double one[1] = {5};
  eigsrt_nr(one, nullptr, 1);
  EXPECT_EQ(one[0], 5.0);
}

TEST(Algebra3, DeterminantAndInverse) {
  const double a[3][3] = {{4, 7, 2}, {3, 6, 1}, {2, 5, 3}};
  // By the first row: 4 * (18 - 5) - 7 * (9 - 2) + 2 * (15 - 12) = 52 - 49 + 6 = 9.
  EXPECT_DOUBLE_EQ(det(a), 9.0);
  double r[3][3], p[3][3];
  invert(a, r);
  mat_mat_mul(a, r, p);
  const double id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  expect_matrix_near(p, id, 1e-14);
  EXPECT_EQ(a[0][1], 7.0);

  // A determinant of 1e-30 is still accepted. The refusal test below uses 1e-31, so the two
  // together hold the limit between these values.
  const double tiny[3][3] = {{1e-30, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  invert(tiny, r);
  EXPECT_DOUBLE_EQ(r[0][0], 1e30);
}

TEST(Algebra3, InvertRefusals) {
  const std::regex overlap("\nERROR  transport : tvutil : line [0-9]+ : \ninvert - Result matrix overlaps input\n");
  // Each refusal ends the process with status 255, so it runs in a child. The message goes to
  // standard output, and its line number is matched loosely so that edits to the source don't
  // break the test.
  auto same = tavro_test::run_in_child([] {
    double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    invert(a, a);
  });
  EXPECT_EQ(same.status, 255);
  EXPECT_TRUE(std::regex_match(same.out, overlap)) << same.out;
  EXPECT_EQ(same.err, "");

  const std::regex zero("\nERROR  transport : tvutil : line [0-9]+ : \nDeterminant of matrix is zero.\n");
  auto singular = tavro_test::run_in_child([] {
    const double a[3][3] = {{1e-31, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double r[3][3];
    invert(a, r);
  });
  EXPECT_EQ(singular.status, 255);
  EXPECT_TRUE(std::regex_match(singular.out, zero)) << singular.out;
}

TEST(Algebra3, ProductsMayOverwriteTheirInputs) {
  const double a[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
  const double b[3][3] = {{0, 1, 0}, {2, 0, 1}, {1, 1, 1}};
  double ab[3][3];
  mat_mat_mul(a, b, ab);
  const double want[3][3] = {{7, 4, 5}, {16, 10, 11}, {26, 17, 18}};
  expect_matrix_near(ab, want, 0.0);

  double x[3][3], y[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      x[i][j] = a[i][j];
      y[i][j] = b[i][j];
    }
  // The result may be the left factor, the right factor or, further down, the input vector; this
  // works only if no input element is overwritten before its last use.
  mat_mat_mul(x, b, x);
  expect_matrix_near(x, want, 0.0);
  mat_mat_mul(a, y, y);
  expect_matrix_near(y, want, 0.0);

  double v[3] = {1, -1, 2};
  // Writing v[0] = 5 too early would turn the second component into 4 * 5 - 5 + 12 = 27 instead of
  // 11.
  mat_vec_mul(a, v, v);
  EXPECT_EQ(v[0], 5.0);
  EXPECT_EQ(v[1], 11.0);
  EXPECT_EQ(v[2], 19.0);

  double rows[2][3] = {{1, 0, 0}, {1, -1, 2}};
  // Each row is a vector of its own: the first gives column 0 of a, (1, 4, 7), the second (5, 11,
  // 19) as above.
  mat_vec_mul_n(a, rows, rows, 2);
  EXPECT_EQ(rows[0][2], 7.0);
  EXPECT_EQ(rows[1][1], 11.0);
}

TEST(Algebra3, ScaleAddTransposeAndVectors) {
  double a[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  double s[3][3], sum[3][3];
  mat_scale(a, -2.0, s);
  mat_mat_add(a, s, sum);
  // a + (-2a) is exactly -a for these small whole numbers, so no tolerance is needed.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(sum[i][j], -a[i][j]);

  transpose_matrix(a);
  EXPECT_EQ(a[0][2], 7.0);
  EXPECT_EQ(a[2][1], 6.0);

  double r0[4] = {1, 2, 3, 4}, r1[4] = {5, 6, 7, 8}, r2[4] = {9, 10, 11, 12}, r3[4] = {13, 14, 15, 16};
  double* m[4] = {r0, r1, r2, r3};
  transpose_matrix(m, 4);
  EXPECT_EQ(r0[3], 13.0);
  EXPECT_EQ(r3[0], 4.0);
  EXPECT_EQ(r2[1], 7.0);
  // Order 1 has nothing to exchange; r0[1] keeps the 5 that the transpose of order 4 put there.
  transpose_matrix(m, 1);
  EXPECT_EQ(r0[1], 5.0);

  const double u[3] = {3, 4, 12}, w[3] = {1, -1, 0.5};
  EXPECT_EQ(get_magnitude(u), 13.0);
  EXPECT_EQ(get_dot(u, w), 5.0);
}

TEST(Algebra3, RotationAboutAnAxis) {
  const double z[3] = {0, 0, 1};
  double r[3][3];
  rot_matrix_from_dir_vector_and_angle(r, z, 90.0);
  // The angle is in degrees and the turn is counterclockwise seen from the tip of the axis: column
  // 0 shows x going to y.
  const double quarter[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  expect_matrix_near(r, quarter, 1e-13);

  const double u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  rot_matrix_from_dir_vector_and_angle(r, u, 60.0);
  EXPECT_NEAR(det(r), 1.0, 1e-14);
  double ru[3];
  mat_vec_mul(r, u, ru);
  // A rotation leaves its own axis in place.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ru[i], u[i], 1e-14);
  const double x[3] = {2.0 / 3, 1.0 / 3, -2.0 / 3};  // unit, perpendicular to u
  double rx[3];
  mat_vec_mul(r, x, rx);
  // A unit vector perpendicular to the axis turns by the full 60 degrees, so its product with its
  // image is cos 60 = 0.5.
  EXPECT_NEAR(get_dot(x, rx), 0.5, 1e-13);
  EXPECT_NEAR(get_magnitude(rx), 1.0, 1e-14);
}

TEST(Algebra3, AnintRoundsHalvesAwayFromZero) {
  // The last case is beyond the range of a 32-bit integer but exact as a double, so it must come
  // back unchanged. A result of -0 for -0.4 also passes, since -0 equals 0.
  const double cases[][2] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0, 0}, {1.49, 1}, {-1.5, -2}, {1e15 + 1, 1e15 + 1}};
  for (const auto& c : cases) EXPECT_EQ(anint(c[0]), c[1]) << c[0];
}
