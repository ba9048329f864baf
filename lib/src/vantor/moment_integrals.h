// Multipole-moment AO integrals about the origin of the coordinates:
//   M(i, j, c) = <chi_i | x^cx y^cy z^cz | chi_j>,  1 <= cx + cy + cz <= mord,
// not traceless, no electron-charge sign; bohr^(cx+cy+cz). Components c are
// numbered as the Cartesian components (running number 2 x, 3 y, 4 z, 5 xx,
// ..., 20 zzz); N = (q+1)(q+2)(q+3)/6 for q = mord, so matrices 2..N.
//
// `moment_block(pair, prims, q, blk)`: blocks of components 2..N (block
//   component c - 2; layout of integral_frame.h, rows = A) of one shell pair
//   by the three-index recurrence W(a, b, c), summed over the given
//   unscreened primitive pairs, without aonorm. Pure.
// `rrmomint(la, lb, q, k, l, blk, n)`: the same from the records (vab, ab2
//   of the pair; the positions of the shells' atoms); blk ncmax x ncmax x
//   (n - 1) for components 2..n, rows = k.
// `moment()`: with mord = 0 nothing. Otherwise M, records c = 2..N of
//   "MOME" and the file "vantor_dipole.dat": per component a line "DIM="
//   with c - 1, then the matrix column by column in F19.9; it replaces the
//   earlier file when the run ends (matrix_files.h). A file that cannot be
//   written stops the run naming it, the earlier file left as it was.
// `moment_matrices(q, m)`: m (nao x nao x (N - 1), zeroed here) = the
//   matrices 2..N.
#pragma once

#include <vector>

#include "vantor/integral_frame.h"
#include "vantor/primitive_pairs.h"

namespace vantor {

inline constexpr const char* kDipoleFile = "vantor_dipole.dat";

// N for moment order q.
constexpr int moment_components(int q) { return (q + 1) * (q + 2) * (q + 3) / 6; }

void moment_block(const ShellPair& pair, const std::vector<PrimitivePair>& prims, int q, double* blk);

struct MomentKernel {
  double thr, pi;
  int q;
  template <class Emit>
  void operator()(const ShellPair& pair, Emit& emit) const {
    double blk[(kComponents - 1) * kBlockSize];
    moment_block(pair, primitive_pairs(pair, thr, pi), q, blk);
    emit(blk, 1.0);
  }
};

void rrmomint(int la, int lb, int q, int k, int l, double* blk, int n);
void moment_matrices(int q, double* m);
void moment();

}  // namespace vantor
