// Occupations of the two states' spin sets.
//
// `iniocc` sets occone = 1 and, from nelec N and the multiplicities M1, M2,
// the occupied counts of the four spin sets (alpha I, beta I, alpha II,
// beta II): the set that takes a file's alpha orbitals gets (N + M - 1)/2,
// the other (N - M + 1)/2; lamaj1 (lamaj2) puts the larger count in the
// alpha slot of state I (II). It fills occ, nocc, lumo, homo and the
// spatial occupations occr (2.0 doubly, 1.0 singly occupied). Run
// `chkmult` first: it guarantees 0 <= counts <= basis size.
//
// `moocc(occv, n, lumo, homo)`: occv(1..n) = occone, occv(n+1..nao) = 0,
// lumo = n + 1, homo = n. An nao beyond the 5000 entries of the tables
// stops with a message in the style of the other limits.
#pragma once

namespace twostate {

void iniocc();
void moocc(double* occv, int n, int& lumo, int& homo);

}  // namespace twostate
