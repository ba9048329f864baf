/*
 * Checks the arithmetic of vec3 and matrix33 against closed forms, algebraic identities and
 * invariants. Inputs with small whole numbers are compared exactly, while inversion, the
 * eigensystem of a full matrix and random rotations get a tolerance. The vector checks come first,
 * and the matrix tests build on them through expect_vec, which compares component by component.
 * The tests share no objects, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "molecule/matrix33.h"
#include "molecule/vec3.h"

namespace {

void expect_vec(const vec3& got, const vec3& want, double tol) {
  EXPECT_NEAR(got.getX(), want.getX(), tol);
  EXPECT_NEAR(got.getY(), want.getY(), tol);
  EXPECT_NEAR(got.getZ(), want.getZ(), tol);
}

// Expands along the first row. It is needed because R R^T = 1 also holds for reflections, whose
// determinant is -1.
double det(const matrix33& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace

TEST(Vec3, DefaultsToZeroAndProductsFollowTheirClosedForms) {
  vec3 zero;
  expect_vec(zero, vec3(0, 0, 0), 0.0);
  expect_vec(vec3(1, 0, 0) ^ vec3(0, 1, 0), vec3(0, 0, 1), 0.0);
  const vec3 a(1, -2, 3), b(4, 5, -6);
  EXPECT_EQ(a * b, 4 - 10 - 18);
  // a x b is orthogonal to both and |a x b|^2 = |a|^2 |b|^2 - (a.b)^2.
  const vec3 c = a ^ b;
  EXPECT_EQ(c * a, 0.0);
  EXPECT_EQ(c * b, 0.0);
  // With these vectors c is (-3, 18, 13), so c * c is 502, and the right side is 14 * 77 - 24 * 24
  // = 502.
  EXPECT_DOUBLE_EQ(c * c, (a * a) * (b * b) - (a * b) * (a * b));
  EXPECT_EQ(abs(vec3(3, 4, 0)), 5.0);
  vec3 n(0, 0, 2);
  expect_vec(n.normalize(), vec3(0, 0, 1), 0.0);
  expect_vec((a + b) - b, a, 0.0);
  expect_vec(a * 2.0 / 2.0, a, 0.0);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[2], 3.0);
}

TEST(Vec3, WritesBracketedCommaSeparatedComponents) {
  std::ostringstream out;
  out << vec3(1, 2, 3) << vec3(0.5, -1e-7, 2e10);
  EXPECT_EQ(out.str(), "[1, 2, 3][0.5, -1e-07, 2e+10]");
}

TEST(Matrix33, VectorsAreColumnsAndProductsAreRowByColumn) {
  // The last component is 10 and not 9: with 9 the three columns would be linearly dependent and
  // Invert would have no inverse to find. With 10 the determinant is -3.
  const vec3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 10);
  matrix33 m(a, b, c);
  expect_vec(m * vec3(1, 0, 0), a, 0.0);
  expect_vec(m * vec3(0, 0, 1), c, 0.0);
  matrix33 t(m);
  t.Transpose();
  EXPECT_EQ(t[0][1], a.getY());
  EXPECT_EQ(t.get(2, 0), c.getX());
  t.Transpose();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(t[i][j], m[i][j]);
  matrix33 unit;
  unit.UnitMatrix();
  expect_vec(unit * a, a, 0.0);
  // (m n) v = m (n v)
  matrix33 n(vec3(0, 1, 0), vec3(-1, 0, 0), vec3(0, 0, 2));
  expect_vec((m * n) * a, m * (n * a), 1e-12);
  // Inverse: m m^-1 = 1.
  matrix33 inv(m);
  inv.Invert();
  const matrix33 p = m * inv;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[i][j], i == j ? 1.0 : 0.0, 1e-13);
  matrix33 z;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(z[i][j], 0.0);
}

TEST(Matrix33, EigensystemOfDiagonalAndSymmetricMatrices) {
  double d[9] = {3, 0, 0, 0, 1, 0, 0, 0, 2};
  matrix33 diag(d);
  // cjcbi gets a copy, so that diag still holds its values for SolveEigensystem below.
  matrix33 a(diag), v;
  EXPECT_EQ(cjcbi(a, v, 1e-10, 100), 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0) << "no rotation on a diagonal matrix";
  matrix33::eigensystem_t e;
  diag.SolveEigensystem(e);
  EXPECT_EQ(e.eigenvalues[0], 1.0);
  EXPECT_EQ(e.eigenvalues[1], 2.0);
  EXPECT_EQ(e.eigenvalues[2], 3.0);
  // Eigenvectors are sorted along with their values: 1 stands in the y position of the diagonal, 2
  // in z and 3 in x.
  expect_vec(e.eigenvectors[0], vec3(0, 1, 0), 0.0);
  expect_vec(e.eigenvectors[1], vec3(0, 0, 1), 0.0);
  expect_vec(e.eigenvectors[2], vec3(1, 0, 0), 0.0);

  // A full symmetric matrix: M v = lambda v, ascending, trace kept.
  double s[9] = {4, 1, -2, 1, 2, 0.5, -2, 0.5, 3};
  matrix33 sym(s);
  sym.SolveEigensystem(e);
  EXPECT_LE(e.eigenvalues[0], e.eigenvalues[1]);
  EXPECT_LE(e.eigenvalues[1], e.eigenvalues[2]);
  EXPECT_NEAR(e.eigenvalues[0] + e.eigenvalues[1] + e.eigenvalues[2], 9.0, 1e-9);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(abs(e.eigenvectors[k]), 1.0, 1e-12);
    // An eigenvector's sign is free, so the defining equation is tested instead of fixed
    // components.
    expect_vec(sym * e.eigenvectors[k], e.eigenvectors[k] * e.eigenvalues[k], 1e-8);
  }
}

TEST(Matrix33, RandomRotationsAreProperRotations) {
  for (int n = 0; n < 100; ++n) {
    matrix33 r;
    r.RandomRotation();
    matrix33 rt(r);
    rt.Transpose();
    const matrix33 p = r * rt;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ASSERT_NEAR(p[i][j], i == j ? 1.0 : 0.0, 1e-8);
    ASSERT_NEAR(det(r), 1.0, 1e-8);
  }
}
