// The Boys function F_m(T) = integral from 0 to 1 of t^(2m) exp(-T t^2) dt.
//
// `crftable` fills rmath.boys(i, m) = F_m(0.1 i), i = 1..120, m = 0..19, to
// full double precision (every entry within 1e-14 relative); needs
// `mathcon`. A series that does not converge stops the run (it cannot on
// this grid).
//
// `gammaf(f, t, m)` sets f[0..m] = F_0(t)..F_m(t) for t >= 0, 0 <= m <= 13:
//   t < 1e-13       the values at 0, 1/(2m+1);
//   t <= 12         six-term Taylor step of F_m from the nearest grid point
//                   of the table (T0 = 0 exact), then downward recursion;
//   t > 12          asymptotic F_0 with a fitted correction, then upward
//                   recursion.
// Needs `crftable` (and `mathcon`). No state, no failure path.
#pragma once

namespace vantor {

inline constexpr int kBoysMaxOrder = 13;

void crftable();
void gammaf(double* f, double t, int m);

}  // namespace vantor
