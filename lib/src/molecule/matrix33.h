// 3x3 matrix of doubles stored row-major (element (i, j) at 3 i + j): bead
// frames, orientations read from position files and the rotations applied to
// atoms and orbitals. A plain value type; a default matrix is all zeros.
//
// Beside the algebra: an inverse by the adjugate, a cyclic Jacobi solver for
// symmetric matrices and a random rotation drawn from drand48 (never seeded
// here, so a run draws the generator's default sequence). None of them tests
// for a singular matrix or reports an error.
#pragma once

#include <cstddef>

#include "molecule/vec3.h"

class matrix33 {
 public:
  // Eigenvalues ascending; eigenvectors[k] (unit length) belongs to
  // eigenvalues[k].
  struct eigensystem_t {
    double eigenvalues[3] = {0.0, 0.0, 0.0};
    vec3 eigenvectors[3];
  };

  matrix33() = default;
  explicit matrix33(const double& v);
  matrix33(const matrix33&) = default;
  // Nine elements in row-major order.
  explicit matrix33(double* m);
  // The three vectors become the COLUMNS.
  matrix33(const vec3& a, const vec3& b, const vec3& c);

  void set(const unsigned char& i, const unsigned char& j, const double& v) { _m[3 * i + j] = v; }
  const double& get(const unsigned char& i, const unsigned char& j) const { return _m[3 * i + j]; }
  // Row i, so that m[i][j] is element (i, j).
  double* operator[](std::size_t i) { return _m + 3 * i; }
  const double* operator[](std::size_t i) const { return _m + 3 * i; }

  matrix33& operator=(const double& v);
  matrix33& operator=(const matrix33&) = default;
  matrix33& operator=(double* m);
  matrix33& operator/=(const double& s);

  void UnitMatrix();
  void ZeroMatrix();
  matrix33& Transpose();

  matrix33 operator*(const matrix33& n) const;
  // m * v; one operator only, as a free twin would make every m * v ambiguous.
  vec3 operator*(const vec3& v) const;

  // Replaces the matrix by its inverse (adjugate over determinant).
  void Invert();
  // Eigen-decomposition of a symmetric matrix by cjcbi (eps 1e-10, at most
  // 100 passes), eigenvalues sorted ascending.
  void SolveEigensystem(eigensystem_t& e) const;
  void RandomRotation();

 private:
  double _m[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

// Cyclic Jacobi solver for a symmetric a: on return the diagonal of a holds
// the eigenvalues and column k of v the eigenvector of a(k, k). Returns 1
// once the largest off-diagonal element is below eps, -1 after maxIter
// passes without that.
int cjcbi(matrix33& a, matrix33& v, double eps, int maxIter);
