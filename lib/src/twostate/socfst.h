// The two-electron part of the spin-orbit coupling between the two
// determinants: every shell quartet's two-electron spin-orbit integrals
// (rr2socin.h), contracted with the density-type data of "PMAT" records
// 1-4 and scaled by -alpha^2/4.
//
// `socfst0()` (same spin) and `socfst2()` (spin flip): nothing at all when
// ltwo is off (no record read, no line written, soc2au and soc2cm keep
// their values). Otherwise they read P1, P2 (records 1, 2, nao x nao,
// column-major) and the vectors of records 3 and 4 (u and w for socfst0,
// w and u for socfst2), run over all shell quartets (atom pairs ia <= ib,
// shell pairs sa <= sb, the same for the second pair, both pair orders),
// and set
//   soc2au(r) = -(S1(r) + S2(r)) alpha^2 / 4,   soc2cm(r) = 219474.6 soc2au(r)
// (alpha = fsc, hartcm); then write a blank record and
// " TWO-ELECTRON SOC INTEGRALS CALCULATED IN" with the CPU seconds (F12.6)
// and " SEC.". Allocation failure: "SOCFST0: ALLOCATION FAILED" (or
// SOCFST2) as one free-format record, and the run stops. Scratch-store
// failures are ioscr's.
//
// Threads: the first shell pairs are shared out over OpenMP's team (its
// default, the affinity mask, or OMP_NUM_THREADS; a team of one starts no
// thread); each first pair's partial sums are kept apart and added in pair
// order, so S1 and S2 are the same for any team.
//
// `bldsoc0` / `bldsoc2(sa, sb, sc, sd, s1, s2, u, w, p1, p2, block)`: add
// the quartet's contributions to s1 and s2 (3 reals each, never cleared
// here). block is the quartet's integral block as soc2_block leaves it
// (ncmax^4 x 3); each element is scaled by the four aonorm factors, and
// every ordered AO quadruple (a, b, c, d) with a != b is met once over the
// driver's quartets through the permutations (ab -> -ba, cd -> dc). With
// x, y = u, w (bldsoc0) or w, u (bldsoc2) and X the permuted value:
//   T1 = X P(a,b) x(c) y(d)     T2 = X x(a) y(b) P(c,d)
//   T3 = -X x(c) y(b) P(a,d)    T4 = -X x(a) y(d) P(c,b)
//   bldsoc0: s1 += 3 (T1+T2+T3+T4)(P1),          s2 += (T1 - T2)(P2)
//   bldsoc2: s1 += (2 T1 + T2 + 2 T3 + T4)(P1),  s2 += (2 T1 + T2 + T3 + 2 T4)(P2)
// They read shao1, shao2, aonorm, nao and ncmax; safe to call from
// several threads with distinct s1, s2.
#pragma once

namespace twostate {

void socfst0();
void socfst2();

void bldsoc0(int sa, int sb, int sc, int sd, double s1[3], double s2[3], const double* u, const double* w,
             const double* p1, const double* p2, const double* block);
void bldsoc2(int sa, int sb, int sc, int sd, double s1[3], double s2[3], const double* u, const double* w,
             const double* p1, const double* p2, const double* block);

}  // namespace twostate
