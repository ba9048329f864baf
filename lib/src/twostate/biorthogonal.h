// Corresponding (biorthogonal) orbitals of the like-spin sets of the two
// states, and the two-state MO overlap tables.
//
// `ortsvdlap(ca, cb, o, na, nb, n)`, na >= nb, o = ca^T S cb: the singular
// value decomposition of the leading na x nb block of o (dgesvd, all
// vectors, leading dimension n) replaces the occupied block of ca by ca U
// and that of cb by cb V; unoccupied columns stay. Afterwards the occupied
// blocks overlap by the singular values (descending, non-negative) on the
// diagonal and zero elsewhere. The dgesvd exit is written on the report;
// INFO != 0 stops the run after that line. With nb = 0 there is nothing to
// decompose and both sets stay as they are.
//
// Transforming a determinant's orbitals by U multiplies it by det U = +-1,
// a sign that LAPACK chooses. `determinant_sign()` is the product of det U
// and det V of every transformation applied since `reset_determinant_sign`
// (the entry resets it): multiplying the final couplings by it gives the
// couplings between the determinants as read, the same on every machine.
//
// `overfs(c1, c2, n1, n2, n, record)`: unless lnob, corresponding orbitals
// of the state I set c1 (n1 occupied) and the state II set c2 (the set
// with more occupied orbitals takes the role of ca) and the timing line;
// always writes c1^T S c2 (state I rows, state II columns) as "ZERO"
// record `record` (5 alpha, 6 beta).
//
// `overabu(n, h1, h2, h3, h4)`: the alpha table (record 5, counts h1, h3)
// on unit 9 and the beta table (record 6, counts h2, h4) on unit 10; off-
// diagonal elements of magnitude above 1.0e-10 are flagged.
#pragma once

#include "twostate/mo_matrix.h"

namespace twostate {

void ortsvdlap(MoMatrix& ca, MoMatrix& cb, const MoMatrix& o, int na, int nb, int n);
void overfs(MoMatrix& c1, MoMatrix& c2, int n1, int n2, int n, int record);
void overabu(int n, int h1, int h2, int h3, int h4);

double determinant_sign();
void reset_determinant_sign();

// The sign of the determinant of the leading m x m block of a (leading
// dimension lda) by LU factorisation; 0 for a singular block, 1 for m = 0.
double block_determinant_sign(const double* a, int lda, int m);

}  // namespace twostate
