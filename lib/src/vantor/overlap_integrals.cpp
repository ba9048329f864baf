/*
 * Computes AO overlaps, stores the matrix and writes it as text. bldover calls overlap, which
 * hands integral_frame a kernel built on overlap_block; rrovint reaches the same routine for a
 * single shell pair. Both paths read the screening threshold and pi from the records, so those
 * must be set beforehand.
 */
#include "vantor/overlap_integrals.h"

#include <vector>

#include "vantor/matrix_files.h"
#include "vantor/ioscr.h"
#include "vantor/primitive_pairs.h"
#include "vantor/records.h"

namespace vantor {

// Needs la >= lb: stage 2 stops at l = min(k, lb), so with la = 0 and lb = 1 nothing would be
// added and the block would stay zero.
void overlap_block(const ShellPair& pair, double thr, double pi, double* blk) {
  for (int e = 0; e < kBlockSize; ++e) blk[e] = 0.0;
  const int la = pair.a.l, lb = pair.b.l;
  const int na = components_up_to(la);
  // T[a][b]: overlap of A-side component a and B-side component b (indices
  // of cartesian_components.h) for one primitive pair.
  double T[kComponents][kComponents];
  for (const PrimitivePair& q : primitive_pairs(pair, thr, pi)) {
    // T is not cleared between primitive pairs; each entry is rewritten from this seed before a
    // later step reads it.
    T[0][0] = q.s00;
    if (la == 0 && lb == 0) {
      blk[0] += T[0][0];
      continue;
    }
    // Stage 1, B side s: T(a,0) = PA_d T(a-1_d,0) + (a_d-1)/(2p) T(a-2_d,0).
    for (int a = 1; a < na; ++a) {
      const int d = top_direction(a), a1 = kCart.lower[a][d], n = kCart.comp[a].n[d];
      double t = q.pa[d] * T[a1][0];
      // For xx, a1 is x and n is 2, giving (PA_x^2 + 1/(2p)) s00.
      if (n >= 2) t += q.half[n - 1] * T[kCart.lower[a1][d]][0];
      T[a][0] = t;
      if (lb == 0 && kCart.comp[a].total == la) blk[kCart.within[a] * kShellComponents] += t;
    }
    // Stage 2: T(a,b) = PB_d T(a,b-1_d) + a_d/(2p) T(a-1_d,b-1_d)
    //                 + (b_d-1)/(2p) T(a,b-2_d), d chosen on b.
    for (int k = 1; k <= la; ++k)
      for (int l = 1; l <= (k < lb ? k : lb); ++l)
        for (int a = kCart.first[k]; a < kCart.first[k + 1]; ++a)
          for (int b = kCart.first[l]; b < kCart.first[l + 1]; ++b) {
            const int d = top_direction(b), b1 = kCart.lower[b][d];
            const int nb = kCart.comp[b].n[d], nad = kCart.comp[a].n[d];
            double t = q.pb[d] * T[a][b1];
            // This entry has degrees k - 1 and l - 1, finished in the previous k pass because l <=
            // k.
            if (nad != 0) t += q.half[nad] * T[kCart.lower[a][d]][b1];
            if (nb >= 2) t += q.half[nb - 1] * T[a][kCart.lower[b1][d]];
            T[a][b] = t;
            if (k == la && l == lb) blk[kCart.within[a] * kShellComponents + kCart.within[b]] += t;
          }
  }
}

void rrovint(int la, int lb, int k, int l, double* blk) {
  (void)la;
  (void)lb;
  const ShellPair pair = shell_pair_from_records(k, l);
  double b[kBlockSize];
  overlap_block(pair, rmoleculed.thrpair, rmath.pi, b);
  orient_block(pair, b, 1, PairSymmetry::Symmetric, imoleculed.ncmax, blk);
}

void overlap(double* s, int n) {
  integral_frame(OverlapKernel{rmoleculed.thrpair, rmath.pi}, 1, PairSymmetry::Symmetric, n, s);
}

void bldover() {
  const int nao = imoleculed.nao;
  std::vector<double> s(std::size_t(nao) * nao);
  overlap(s.data(), nao);
  // The int product holds: nao is at most MXAO = 5000, giving 25000000.
  ioscr(s.data(), nao * nao, "WRITE", "ZERO", 4);
  MatrixFile file(kOverlapFile);
  file.line("     AO_overlap");
  file.values_f19_9(s.data(), std::size_t(nao) * nao);
  file.close();
}

}  // namespace vantor
