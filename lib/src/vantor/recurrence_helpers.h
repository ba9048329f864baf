// Small helpers of the one-electron recurrences.
//
// Direction choice: a recurrence builds a component by lowering it in one
// direction d, always the highest-numbered direction in which the raised
// component has a non-zero exponent (z before y before x).
//   scangm(a, b, d, e, cnt)       for the overlap and spin-orbit recurrences:
//       d from b (b != (0,0,0)), e = unit triple of d, cnt[0] = a_d,
//       cnt[1] = b_d - 1 when b_d >= 2, else 0.
//   scangmt(c, a, b, d, e, cnt)   for the moment recurrence: d from b,
//       cnt[0] = b_d - 1 when b_d >= 2, else 0, cnt[1] = a_d, cnt[2] = c_d.
// Directions are 1 (x), 2 (y), 3 (z) in these interfaces, as in the records;
// triples are indexed from 0.
//
// vprod(u, v, w): w = u x v (w distinct from u and v).
// vecfso(v, w, d): w(n) = (v x e_n)(d), n = 1..3, e_n the columns of
//   rmath.ident; that is w = e_d x v. Needs mathcon (ident).
#pragma once

namespace vantor {

void scangm(const int a[3], const int b[3], int& d, int e[3], int cnt[2]);
void scangmt(const int c[3], const int a[3], const int b[3], int& d, int e[3], int cnt[3]);

inline void vprod(const double u[3], const double v[3], double w[3]) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

void vecfso(const double v[3], double w[3], int d);

}  // namespace vantor
