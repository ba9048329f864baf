// One-electron spin-orbit AO integrals
//   H(i, j, c) = sum over atoms n of qsoc(n) <chi_i | [((r - R_n)/|r - R_n|^3) x grad]_c | chi_j>
// with the gradient on the right-hand AO and no factor -i (so the three
// matrices, c = x, y, z, are real and antisymmetric) and no fine-structure
// prefactor; every atom is a centre, also one with qsoc = 0. Atomic units.
//
// `spin_orbit_block(pair, prims, cen, blk)`: the three blocks (layout of
//   integral_frame.h, rows = A) of one shell pair for the operator centre
//   cen, by the nuclear-attraction-type recurrence with the auxiliaries
//   V^m (nuclear attraction) and G^m_c (spin-orbit), summed over the given
//   unscreened primitive pairs, without aonorm. Calls gammaf once per
//   primitive pair (needs crftable). Pure.
// `rr1socin(la, lb, k, l, blk)`: the same from the records for shells k, l
//   and the centre whose vectors stand in vac (R_k - cen) and vbc
//   (R_l - cen); blk ncmax x ncmax x 3, rows = k (a swapped block comes
//   back negated and transposed).
// `socint(a, cen)`: a (nao x nao x 3) = the integrals about one centre,
//   lower triangle = minus the upper one, diagonal kept.
// `spin_orbit_matrices(h)`: H itself.
// `socone()`: the run's step: H, the timing line on the report, records
//   1-3 (x, y, z) of "ZERO", and the table on "soint" (unit 6).
#pragma once

#include <vector>

#include "vantor/integral_frame.h"
#include "vantor/primitive_pairs.h"

namespace vantor {

// w[c][d] = e_c x e_d (by vecfso), the angular-momentum factors of the
// recurrence; built once per step (needs mathcon).
struct SpinOrbitTables {
  double w[3][3][3];
};
SpinOrbitTables spin_orbit_tables();

void spin_orbit_block(const ShellPair& pair, const std::vector<PrimitivePair>& prims, const double cen[3],
                      const SpinOrbitTables& tables, double* blk);

struct SpinOrbitCentre {
  double r[3];  // position, bohr
  double q;     // spin-orbit charge
};

// One weighted block per centre, in centre order.
struct SpinOrbitKernel {
  double thr, pi;
  const SpinOrbitCentre* centres;
  int ncentre;
  SpinOrbitTables tables;
  template <class Emit>
  void operator()(const ShellPair& pair, Emit& emit) const {
    const std::vector<PrimitivePair>& prims = primitive_pairs(pair, thr, pi);
    double blk[3 * kBlockSize];
    for (int n = 0; n < ncentre; ++n) {
      spin_orbit_block(pair, prims, centres[n].r, tables, blk);
      emit(blk, centres[n].q);
    }
  }
};

void rr1socin(int la, int lb, int k, int l, double* blk);
void socint(double* a, const double cen[3]);
void socone();

// H (nao x nao x 3, zeroed here) with every atom a centre weighted by qsoc.
void spin_orbit_matrices(double* h);

// The "soint" table of H (nao x nao x 3) on unit 6.
void write_soint_table(const double* h, int nao);

}  // namespace vantor
