// Densities, electron counts and moments of the two states' MO sets.
//
// MO matrices are nao x nao, column k = MO k; a set's occupied block is
// columns 1..homo. The AO overlap S is scratch "ZERO" record 4, the moment
// matrices "MOME" records 2..J (J = 4, 10, 20 for mord 1, 2, 3).
//
// `traatb(a, b, n, m)`: sum over the upper triangle (diagonal included) of
// the leading m x m blocks of a and b (leading dimension n) of a(i,j)b(i,j).
// With a built as `density_triangle` builds it and b symmetric this is the
// trace of a^T b.
//
// `mos(c1, c2, r, n)`: r = c1^T S c2 (two dgemm).
//
// `ortho(s, m, n, ncol)`: modified Gram-Schmidt of columns 1..ncol of m in
// the metric s. A column whose S-norm after projection is not above 1e-12
// of its S-norm before (linearly dependent on the earlier ones, to
// rounding) stops the run with a message naming the column (and the set,
// through `ortho_context`).
//
// `muldens(m, n, nocc, w, title)`: under lgs orthonormalises m first (ncol
// = nsph); writes the set's electron count (title "FIRST" or "SECOND" adds
// the pass heading, any other word none).
//
// `multipole(...)`: nuclear, electronic and total moments of both states in
// Debye (times Angstrom per order above one), about the coordinate origin;
// nothing when mord is 0.
#pragma once

#include <string_view>

#include "twostate/mo_matrix.h"

namespace twostate {

double traatb(const double* a, const double* b, int n, int m);
void mos(const MoMatrix& c1, const MoMatrix& c2, MoMatrix& r, int n);
void ortho(const MoMatrix& s, MoMatrix& m, int n, int ncol);
void muldens(MoMatrix& m, int n, int nocc, const double* w, std::string_view title);
void multipole(const MoMatrix& ca1, const MoMatrix& cb1, const MoMatrix& ca2, const MoMatrix& cb2, int h1, int h2,
               int h3, int h4, int n);

// P(i, j), j >= i: 2 sum over k = 1..nocc of w(k) c(i, k) c(j, k), the
// diagonal halved, the lower triangle zero; w null means unit weights.
void density_triangle(const MoMatrix& c, int nocc, const double* w, MoMatrix& p);

// What `ortho` names in its failure message: the set being treated, e.g.
// "STATE I ALPHA"; blank when unknown.
void ortho_context(std::string_view set);

}  // namespace twostate
