// Auxiliary integrals of two-centre Slater overlaps in prolate spheroidal
// coordinates:
//   A_k(p) = integral over s in [1, inf)  of s^k exp(-p s)
//   B_k(x) = integral over u in [-1, 1]   of u^k exp(-x u)
// The caller precomputes the shared factors once per atom pair: for A_k the
// reciprocal powers q[m] = 1 / p^(m+1) and e = exp(-p); for B_k the
// reciprocal powers q[m] = 1 / x^(m+1), c = cosh x and s = sinh x. The
// closed B_k forms divide by x and lose digits as x -> 0; equal exponents
// (x = 0) are served by formulas in A_k alone. Pure, thread-safe.
#pragma once

namespace slater {

inline double Abs(const double& v) { return v < 0.0 ? -v : v; }

// A_k = e * sum_{m=0..k} k!/(k-m)! q[m]
inline double A0(const double* q, const double& e) { return e * q[0]; }
inline double A1(const double* q, const double& e) { return e * (q[0] + q[1]); }
inline double A2(const double* q, const double& e) {
  return e * (q[0] + 2.0 * q[1] + 2.0 * q[2]);
}
inline double A3(const double* q, const double& e) {
  return e * (q[0] + 3.0 * q[1] + 6.0 * q[2] + 6.0 * q[3]);
}
inline double A4(const double* q, const double& e) {
  return e * (q[0] + 4.0 * q[1] + 12.0 * q[2] + 24.0 * q[3] + 24.0 * q[4]);
}
inline double A5(const double* q, const double& e) {
  return e * (q[0] + 5.0 * q[1] + 20.0 * q[2] + 60.0 * q[3] + 120.0 * q[4] +
              120.0 * q[5]);
}
inline double A6(const double* q, const double& e) {
  return e * (q[0] + 6.0 * q[1] + 30.0 * q[2] + 120.0 * q[3] + 360.0 * q[4] +
              720.0 * q[5] + 720.0 * q[6]);
}

// B_k by its closed form in c = cosh x, s = sinh x.
inline double B0(const double& s, const double* q) { return 2.0 * s * q[0]; }
inline double B0(const double& /*c*/, const double& s, const double* q) {
  return B0(s, q);
}
inline double B1(const double& c, const double& s, const double* q) {
  return 2.0 * s * q[1] - 2.0 * c * q[0];
}
inline double B2(const double& c, const double& s, const double* q) {
  return (2.0 * q[0] + 4.0 * q[2]) * s - 4.0 * q[1] * c;
}
inline double B3(const double& c, const double& s, const double* q) {
  return (6.0 * q[1] + 12.0 * q[3]) * s - (2.0 * q[0] + 12.0 * q[2]) * c;
}
inline double B4(const double& c, const double& s, const double* q) {
  return (2.0 * q[0] + 24.0 * q[2] + 48.0 * q[4]) * s -
         (8.0 * q[1] + 48.0 * q[3]) * c;
}
inline double B5(const double& c, const double& s, const double* q) {
  return (10.0 * q[1] + 120.0 * q[3] + 240.0 * q[5]) * s -
         (2.0 * q[0] + 40.0 * q[2] + 240.0 * q[4]) * c;
}
inline double B6(const double& c, const double& s, const double* q) {
  return (2.0 * q[0] + 60.0 * q[2] + 720.0 * q[4] + 1440.0 * q[6]) * s -
         (12.0 * q[1] + 240.0 * q[3] + 1440.0 * q[5]) * c;
}

// Fills q[0..n] with 1 / v^(m+1), each entry from the previous one.
inline void reciprocal_powers(double v, int n, double* q) {
  q[0] = 1.0 / v;
  for (int m = 1; m <= n; ++m) q[m] = q[m - 1] / v;
}

}  // namespace slater
