// AO overlap integrals S(i, j) = <chi_i | chi_j> over the normalised
// Cartesian AOs (aonorm applied), and the overlap step of the run.
//
// `overlap_block(pair, thr, pi, blk)`: the block of one shell pair by the
//   Obara-Saika recurrence, rows = A's components, columns = B's (layout of
//   integral_frame.h), summed over the unscreened primitive pairs with both
//   contraction coefficients, without aonorm. Pure.
// `rrovint(la, lb, k, l, blk)`: the same for shells k, l from the records,
//   rows = k, columns = l, blk ncmax x ncmax column-major; uses vab and ab2
//   (set by atomdis for the atoms of k and l).
// `overlap(s, n)`: s (n x n, column-major, n = nao) = the AO overlap matrix.
// `bldover()`: S as record 4 of "ZERO" and the file "vantor_overlap.dat"
//   ("AO_overlap" in A15, then S column by column in F19.9), which replaces
//   the earlier file when the run ends (matrix_files.h). A file that cannot
//   be written stops the run naming it, the earlier file left as it was.
#pragma once

#include "vantor/integral_frame.h"

namespace vantor {

inline constexpr const char* kOverlapFile = "vantor_overlap.dat";

void overlap_block(const ShellPair& pair, double thr, double pi, double* blk);

struct OverlapKernel {
  double thr, pi;
  template <class Emit>
  void operator()(const ShellPair& pair, Emit& emit) const {
    double blk[kBlockSize];
    overlap_block(pair, thr, pi, blk);
    emit(blk, 1.0);
  }
};

void rrovint(int la, int lb, int k, int l, double* blk);
void overlap(double* s, int n);
void bldover();

}  // namespace vantor
