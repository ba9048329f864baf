/*
 * Diagonalises small symmetric matrices and does 3 x 3 matrix and vector arithmetic. The
 * eigen-solver sweeps over the upper triangle, rotating off-diagonal elements to zero and
 * gathering the rotations in v, then has the eigenvalues and their columns sorted once nothing is
 * left off the diagonal. Inversion relies on the determinant, and the axis-angle rotation on the
 * matrix product. All results go to the caller's arrays.
 */
#include "clib/tvutil_algebra.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "clib/error_exit.h"

namespace {

constexpr const char* kSource = "tvutil";

// The solver's tolerance: this decimal literal, not the exact machine epsilon.
constexpr double kJacobiEps = 2.220446e-16;
constexpr int kJacobiMaxSweeps = 50;

// The decimal value of pi that the rotation helper has always used.
constexpr double kPi = 3.1415926535898;

}  // namespace

// Both old values are read before either is written, as each new one needs both. With tau = s / (1
// + c) the first line equals c * g - s * h, written as a small correction to g.
void rot(double a[][3], double s, double tau, int i, int j, int k, int l) {
  const double g = a[i][j];
  const double h = a[k][l];
  a[i][j] = g - s * (h + g * tau);
  a[k][l] = h + s * (g - h * tau);
}

// For d = {2, 5, 5} the first pass picks index 2 and swaps columns 0 and 2 of v, giving {5, 5, 2};
// the second finds its maximum already in place.
void eigsrt_nr(double d[], double v[][3], int n) {
  for (int i = 0; i < n - 1; ++i) {
    int k = i;
    double p = d[i];
    for (int j = i; j < n; ++j) {
      if (d[j] >= p) {
        p = d[j];
        k = j;
      }
    }
    if (k != i) {
      d[k] = d[i];
      d[i] = p;
      if (v != nullptr)
        for (int j = 0; j < n; ++j) std::swap(v[j][i], v[j][k]);
    }
  }
}

void jacobi_nr(double a[][3], int n, double d[], double v[][3], int& nrot) {
  // b keeps the diagonal as it stood at the start of the sweep and z sums the sweep's changes to
  // it. The arrays limit n to 3.
  double b[3], z[3];
  for (int p = 0; p < n; ++p) {
    for (int q = 0; q < n; ++q) v[p][q] = 0.0;
    v[p][p] = 1.0;
  }
  for (int p = 0; p < n; ++p) {
    b[p] = d[p] = a[p][p];
    z[p] = 0.0;
  }
  nrot = 0;
  for (int sweep = 1; sweep <= kJacobiMaxSweeps; ++sweep) {
    double sm = 0.0;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) sm += std::fabs(a[p][q]);
    // The exact test can succeed because rotated and negligible elements are set to literal zero.
    // A NaN off the diagonal never passes it and runs through all sweeps to the message.
    if (sm == 0.0) {
      eigsrt_nr(d, v, n);
      return;
    }
    // The first three sweeps rotate only the larger elements: n = 3 and sm = 0.9 give a threshold
    // of 0.02. Later ones take every nonzero element.
    const double tresh = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
    for (int p = 0; p < n - 1; ++p) {
      for (int q = p + 1; q < n; ++q) {
        const double g = 100.0 * std::fabs(a[p][q]);
        // From the fifth sweep on, an element too small to matter beside both diagonal values is
        // dropped without a rotation.
        if (sweep > 4 && g <= kJacobiEps * std::fabs(d[p]) && g <= kJacobiEps * std::fabs(d[q])) {
          a[p][q] = 0.0;
        } else if (std::fabs(a[p][q]) > tresh) {
          double h = d[q] - d[p];
          double t;
          // For a relatively tiny element t is close to 1 / (2 theta), which is a[p][q] / h; this
          // avoids squaring a huge theta. Otherwise the smaller root is taken: diagonals 2 and 2
          // with element 1 give theta = 0, t = 1 and new diagonals 1 and 3.
          if (g <= kJacobiEps * std::fabs(h)) {
            t = a[p][q] / h;
          } else {
            const double theta = 0.5 * h / a[p][q];
            t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          const double c = 1.0 / std::sqrt(1.0 + t * t);
          const double s = t * c;
          const double tau = s / (1.0 + c);
          h = t * a[p][q];
          z[p] -= h;
          z[q] += h;
          d[p] -= h;
          d[q] += h;
          a[p][q] = 0.0;
          // The three ranges of j keep row below column in every index pair, so only the upper
          // triangle is touched; v is rotated over its full columns.
          for (int j = 0; j < p; ++j) rot(a, s, tau, j, p, j, q);
          for (int j = p + 1; j < q; ++j) rot(a, s, tau, p, j, j, q);
          for (int j = q + 1; j < n; ++j) rot(a, s, tau, p, j, q, j);
          for (int j = 0; j < n; ++j) rot(v, s, tau, j, p, j, q);
          ++nrot;
        }
      }
    }
    for (int p = 0; p < n; ++p) {
      // Rebuilding d from the summed changes keeps rounding errors of the single updates from
      // piling up.
      b[p] += z[p];
      d[p] = b[p];
      z[p] = 0.0;
    }
  }
  std::printf("ERROR: Too many iterations in routine jacobi\n");
}

double det(const double a[3][3]) {
  return a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) +
         a[0][1] * (a[1][2] * a[2][0] - a[2][2] * a[1][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[2][0] * a[1][1]);
}

void transpose_matrix(double m[3][3]) {
  std::swap(m[0][1], m[1][0]);
  std::swap(m[0][2], m[2][0]);
  std::swap(m[1][2], m[2][1]);
}

void transpose_matrix(double* const* m, int n) {
  // Stopping at j < i visits each pair once; a full loop would swap everything back.
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) std::swap(m[i][j], m[j][i]);
}

void invert(const double a[3][3], double r[3][3]) {
  // r is filled while a is still being read, so the two can't share storage.
  if (static_cast<const void*>(a) == static_cast<const void*>(r))
    clib::error_exit(255, clib::kTransportDomain, kSource, __LINE__, "%s - Result matrix overlaps input\n",
                     "invert");
  const double d = det(a);
  // The bound is absolute, so scale counts: a diagonal matrix of 1e-11 has determinant 1e-33 and
  // is refused.
  if (std::fabs(d) < 1e-30)
    clib::error_exit(255, clib::kTransportDomain, kSource, __LINE__, "Determinant of matrix is zero.\n");
  const double s = 1.0 / d;
  r[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * s;
  r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * s;
  r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * s;
  r[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * s;
  r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * s;
  r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * s;
  r[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * s;
  r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * s;
  r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * s;
}

double get_magnitude(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double get_dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void mat_vec_mul(const double m[3][3], const double v[3], double r[3]) {
  // Copying v first is what lets r be the same vector.
  const double x = v[0], y = v[1], z = v[2];
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * x + m[i][1] * y + m[i][2] * z;
}

void mat_vec_mul_n(const double m[3][3], const double in[][3], double out[][3], int n) {
  for (int k = 0; k < n; ++k) mat_vec_mul(m, in[k], out[k]);
}

void mat_mat_mul(const double a[3][3], const double b[3][3], double r[3][3]) {
  double t[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += a[i][k] * b[k][j];
      t[i][j] = sum;
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = t[i][j];
}

void mat_scale(const double a[3][3], double s, double r[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = s * a[i][j];
}

void mat_mat_add(const double a[3][3], const double b[3][3], double r[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][j] + b[i][j];
}

void rot_matrix_from_dir_vector_and_angle(double r[3][3], const double u[3], double angle) {
  const double theta = angle * kPi / 180.0;
  // k is the cross-product matrix of u. For u = (0, 0, 1) and 90 degrees, the sum below turns the
  // x axis onto the y axis.
  const double k[3][3] = {{0.0, -u[2], u[1]}, {u[2], 0.0, -u[0]}, {-u[1], u[0], 0.0}};
  double k2[3][3];
  mat_mat_mul(k, k, k2);
  const double s = std::sin(theta), c1 = 1.0 - std::cos(theta);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? 1.0 : 0.0) + s * k[i][j] + c1 * k2[i][j];
}

double anint(double x) {
  // The cast truncates towards zero, so the half is added away from it: 2.5 becomes 3.0 and gives
  // 3, -2.5 gives -3. The shifted value must fit in 64 bits.
  const double shifted = x > 0.0 ? x + 0.5 : x - 0.5;
  return static_cast<double>(static_cast<std::int64_t>(shifted));
}
