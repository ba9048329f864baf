// Mathematical tables of rmath and the geometric helpers of the integrals.
//
// `mathcon`: fact(0..30), dfac(-1..61) with (-1)!! = 0!! = 1, pi, ident.
// `sdist`: dist2(i, j), squared distances between atoms in bohr^2 (from
//   coord, already in bohr), symmetric, zero diagonal.
// `atomdis(i, j, v, d2)`: v = coord(., i) - coord(., j); d2 = 0 for i = j,
//   else dist2(i, j). Writes only its arguments.
// `transc`: sphtr(m + L + 1, c, L), the coefficient of Cartesian component
//   c (numbered within the shell, lx descending then ly descending) in the
//   real solid harmonic m of angular momentum L (m = -L..L), for
//   individually normalised Cartesian Gaussians; needs `mathcon` first.
#pragma once

#include "vantor/farray.h"

namespace vantor {

void mathcon();
void sdist();
void atomdis(int i, int j, FArray1<double, 1, 3>& v, double& d2);
void transc();

}  // namespace vantor
