// The printed result of a two-state run.
//
// `xyzcomp()` halves soc1au and soc1cm in place (the spin operator's 1/2),
// then for two singlets writes the x, y, z tables (one-electron, the
// two-electron one under ltwo, and the total); for any other pair it
// calls `matrelem()`, which writes the matrix elements in cm-1 between
// all MS components of the two multiplets through the Wigner-Eckart
// theorem. Each row is <I, MS(I)| H_SO |II, MS(II)>, state I the bra, up to
// one phase shared by all rows of a run (the -i of the momentum, which
// the stored integrals leave out, and the sign of the normalisation):
// equal MS from Z, MS(II) = MS(I) - 1 from -X + iY and MS(II) = MS(I) + 1
// from X + iY, each times -CG/N(k). A zero normalisation constant writes
// "MATRELEM: NORMALIZATION = 0" and stops (status 1); `errors` refuses
// those combinations before any work, through `report_normalisable`.
//
// `clebsch(J1, J2, M1, M2, J, M)` is CG(j1 m1; j2 m2 | j m), Condon-
// Shortley phase, all arguments doubled. Arguments that break a selection
// rule give 0 without a message. Arguments whose factorials would lie
// beyond the table (0! .. 30!) write the table's two message lines and
// stop the run (status 1): spins beyond that are not supported.
#pragma once

namespace twostate {

void xyzcomp();
void matrelem();
double clebsch(int j1, int j2, int m1, int m2, int j, int m);

// Whether the report can normalise the matrix elements of these settings:
// two singlets always; otherwise isdisc = 0 with mult1 = mult2 > 1 and
// isdisc = 2 with mult2 = mult1 + 2.
bool report_normalisable(int mult1, int mult2, int isdisc);

// Whether every coefficient of the report for these multiplicities stays
// within the factorial table.
bool report_within_factorials(int mult1, int mult2);

}  // namespace twostate
