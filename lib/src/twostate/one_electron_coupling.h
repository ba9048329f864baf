// The one-electron spin-orbit coupling between the two determinants, once
// both spin pairs are corresponding orbitals ("ZERO" records 5 and 6), and
// the density-type "PMAT" records the two-electron step contracts.
//
// Same spin: the determinants differ in the last alpha orbital.
//   `disczero(bra, ket, noa, nob, n)`: bra and ket are column noa of the
//   state I and state II alpha sets (null when noa < 1). Warns when
//   |Sa(noa, noa)| > 1.0e-10 and stops with "DISCZERO: NOA-1 <= 0" when
//   noa < 2; otherwise soc1au(c) = alpha^2/2 <bra|H_c|ket> times the
//   overlaps Sa(p, p), p < noa, and Sb(p, p), p <= nob; soc1cm = hartcm
//   soc1au.
//   `bldpfs0(a1, b1, a2, b2, h1, h3, h4, n)`: only under ltwo; needs
//   h1 = h3, h1 >= 2, h4 >= 1 (otherwise its message and a stop). PMAT 1
//   and 2 are the cofactor-weighted transition densities of the shared
//   alpha (k < h1) and beta (k <= h4) pairs, each multiplied by the other
//   spin's overlap product; PMAT 3 and 4 the discoincident columns; deta
//   and detb the two overlap products.
//
// Spin flip: state II has one orbital more of spin X, state I one more of
// spin Y.
//   `discone(ket, bra, nx1, ny2, n, x)`: ket = column nx2 of the X set of
//   state II, bra = column ny1 of the Y set of state I; the overlap factor
//   runs over the nx1 shared X pairs and the ny2 shared Y pairs.
//   `bldpfs2(x1, y1, x2, y2, nx1, ny1, nx2, ny2, n, x)`: as bldpfs0 over
//   the nx1 X pairs and ny2 Y pairs; PMAT 3 = column ny1 of y1, PMAT 4 =
//   column nx2 of x2.
//
// Overlaps of spin alpha come from record 5, of spin beta from record 6,
// whichever spin is passed first. The one-electron routines apply no
// threshold to them; the PMAT routines count a magnitude at or below
// 1.0e-10 as 0. The stored one-electron values are the determinant matrix
// elements before the halving of the report. Every stop ends the run with
// status 1.
#pragma once

#include "twostate/mo_matrix.h"

namespace twostate {

enum class Spin { alpha, beta };

inline constexpr double kOverlapThreshold = 1.0e-10;

void disczero(const double* bra, const double* ket, int noa, int nob, int n);
void discone(const double* ket, const double* bra, int nx1, int ny2, int n, Spin x);

void bldpfs0(const MoMatrix& a1, const MoMatrix& b1, const MoMatrix& a2, const MoMatrix& b2, int h1, int h3, int h4,
             int n);
void bldpfs2(const MoMatrix& x1, const MoMatrix& y1, const MoMatrix& x2, const MoMatrix& y2, int nx1, int ny1, int nx2,
             int ny2, int n, Spin x);

// The scratch record of a spin's overlaps: 5 for alpha, 6 for beta.
inline int overlap_record(Spin s) { return s == Spin::alpha ? 5 : 6; }

}  // namespace twostate
