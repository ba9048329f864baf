/*
 * Implements the arithmetic, inverse, eigen-solution and random orientation of a 3x3 matrix kept
 * as nine doubles, row after row. SolveEigensystem gives a working copy to cjcbi, which makes it
 * diagonal by plane rotations and gathers the same rotations in a second matrix; the diagonal is
 * then paired with that matrix's columns and sorted. Invert, Transpose and RandomRotation
 * overwrite the object they are called on.
 */
#include "molecule/matrix33.h"

#include <cmath>
#include <cstdlib>
#include <utility>

matrix33::matrix33(const double& v) { *this = v; }

matrix33::matrix33(double* m) { *this = m; }

// Since the vectors stand as columns, m * (1, 0, 0) gives a back.
matrix33::matrix33(const vec3& a, const vec3& b, const vec3& c) {
  for (std::size_t i = 0; i < 3; ++i) {
    _m[3 * i] = a[i];
    _m[3 * i + 1] = b[i];
    _m[3 * i + 2] = c[i];
  }
}

matrix33& matrix33::operator=(const double& v) {
  for (double& e : _m) e = v;
  return *this;
}

matrix33& matrix33::operator=(double* m) {
  for (int k = 0; k < 9; ++k) _m[k] = m[k];
  return *this;
}

matrix33& matrix33::operator/=(const double& s) {
  for (double& e : _m) e /= s;
  return *this;
}

void matrix33::UnitMatrix() {
  ZeroMatrix();
  _m[0] = _m[4] = _m[8] = 1.0;
}

// The literal has to be a double: a plain 0 also converts to double* and would make the assignment
// ambiguous.
void matrix33::ZeroMatrix() { *this = 0.0; }

matrix33& matrix33::Transpose() {
  std::swap(_m[1], _m[3]);
  std::swap(_m[2], _m[6]);
  std::swap(_m[5], _m[7]);
  return *this;
}

matrix33 matrix33::operator*(const matrix33& n) const {
  matrix33 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += _m[3 * i + k] * n._m[3 * k + j];
      r._m[3 * i + j] = s;
    }
  return r;
}

vec3 matrix33::operator*(const vec3& v) const {
  return vec3(_m[0] * v.getX() + _m[1] * v.getY() + _m[2] * v.getZ(),
              _m[3] * v.getX() + _m[4] * v.getY() + _m[5] * v.getZ(),
              _m[6] * v.getX() + _m[7] * v.getY() + _m[8] * v.getZ());
}

void matrix33::Invert() {
  const matrix33& a = *this;
  matrix33 inv;
  // Cofactors are stored already transposed, and in a separate matrix because a still refers to
  // the elements being read.
  inv[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  inv[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  inv[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  inv[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
  inv[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  inv[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
  inv[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  inv[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
  inv[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  // Column 0 of inv holds the cofactors of row 0 of a, so no new minors are needed: diag(2, 4, 5)
  // gives 2 * 20 = 40, and inv[0][0] ends as 20 / 40 = 0.5.
  const double det = a[0][0] * inv[0][0] + a[0][1] * inv[1][0] + a[0][2] * inv[2][0];
  inv /= det;
  *this = inv;
}

int cjcbi(matrix33& a, matrix33& v, double eps, int maxIter) {
  v.UnitMatrix();
  for (int pass = 1;; ++pass) {
    // Each pass zeroes the largest off-diagonal element, looked for below the diagonal only, which
    // is enough because a is symmetric.
    int p = 1, q = 0;
    double largest = std::fabs(a[1][0]);
    if (std::fabs(a[2][0]) > largest) {
      largest = std::fabs(a[2][0]);
      p = 2;
      q = 0;
    }
    if (std::fabs(a[2][1]) > largest) {
      largest = std::fabs(a[2][1]);
      p = 2;
      q = 1;
    }
    if (eps > largest) return 1;
    // The test above runs first, so the result of the last permitted rotation is still checked for
    // convergence.
    if (pass > maxIter) return -1;

    // The angle follows from the 2x2 block of p and q. With both diagonal elements 2 and a[p][q] =
    // 1, x = -1, y = 0 and omega = -1, so sn = -0.7071 and cn = 0.7071; the new diagonal is 1 and
    // 3.
    const double x = -a[p][q];
    const double y = (a[q][q] - a[p][p]) / 2.0;
    double omega = x / std::sqrt(x * x + y * y);
    if (y < 0.0) omega = -omega;
    const double sn = omega / std::sqrt(2.0 * (1.0 + std::sqrt(1.0 - omega * omega)));
    const double cn = std::sqrt(1.0 - sn * sn);

    const double app = a[p][p], aqq = a[q][q], apq = a[p][q];
    a[p][p] = aqq * sn * sn + app * cn * cn + apq * omega;
    a[q][q] = aqq * cn * cn + app * sn * sn - apq * omega;
    a[p][q] = a[q][p] = 0.0;
    for (int k = 0; k < 3; ++k) {
      if (k == p || k == q) continue;
      const double apk = a[p][k], aqk = a[q][k];
      a[p][k] = apk * cn + aqk * sn;
      a[q][k] = aqk * cn - apk * sn;
      const double akp = a[k][p], akq = a[k][q];
      a[k][p] = akp * cn + akq * sn;
      a[k][q] = akq * cn - akp * sn;
    }
    // Applying the same rotation to the columns of v keeps column k matched to a[k][k].
    for (int k = 0; k < 3; ++k) {
      const double vkp = v[k][p], vkq = v[k][q];
      v[k][p] = vkp * cn + vkq * sn;
      v[k][q] = vkq * cn - vkp * sn;
    }
  }
}

void matrix33::SolveEigensystem(eigensystem_t& e) const {
  matrix33 a(*this), v;
  cjcbi(a, v, 1e-10, 100);
  for (int k = 0; k < 3; ++k) {
    e.eigenvalues[k] = a[k][k];
    e.eigenvectors[k] = vec3(v[0][k], v[1][k], v[2][k]);
    e.eigenvectors[k].normalize();
  }
  const auto order = [&e](int i, int j) {
    if (e.eigenvalues[i] > e.eigenvalues[j]) {
      std::swap(e.eigenvalues[i], e.eigenvalues[j]);
      std::swap(e.eigenvectors[i], e.eigenvectors[j]);
    }
  };
  // Three compare-and-swap steps sort three values: 3 2 1 becomes 2 3 1, then 2 1 3, then 1 2 3.
  order(0, 1);
  order(1, 2);
  order(0, 1);
}

void matrix33::RandomRotation() {
  constexpr double kPi = 3.141592654;
  const double u1 = drand48();
  const double u2 = drand48();
  const double u3 = drand48();
  const double theta = 2.0 * kPi * u1;
  const double phi = 2.0 * kPi * u2;
  const double z = 2.0 * u3;
  const double r = std::sqrt(z);
  // The vector (vx, vy, vz) has squared length z + (2 - z) = 2, so v v^T - 1 is a half-turn about
  // it; the matrix below is that half-turn times a turn by theta about the z axis. Three zero
  // draws give diag(-1, -1, 1).
  const double vx = r * std::sin(phi);
  const double vy = r * std::cos(phi);
  const double vz = std::sqrt(2.0 - z);
  const double st = std::sin(theta);
  const double ct = std::cos(theta);
  const double sx = vx * ct - vy * st;
  const double sy = vx * st + vy * ct;
  double m[9] = {vx * sx - ct, vx * sy - st, vx * vz, vy * sx + st, vy * sy - ct, vy * vz, vz * sx, vz * sy, 1.0 - z};
  *this = m;
}
