#include "vantor/moment_integrals.h"

#include <string>

#include "vantor/ioscr.h"
#include "vantor/matrix_files.h"
#include "vantor/records.h"

namespace vantor {

// W(a, b, c): the integral of one primitive pair's A component a, B
// component b and moment component c (indices of cartesian_components.h),
// P = (alpha A + beta B)/p measured from the origin, PA = P - A, PB = P - B:
//   W(0,0,0) = s overlap
//   W(0,0,c) = (c_d-1)/(2p) W(0,0,c-2_d) + P_d W(0,0,c-1_d)             d on c
//   W(a,0,c) = c_d/(2p) W(a-1_d,0,c-1_d) + PA_d W(a-1_d,0,c)
//              + (a_d-1)/(2p) W(a-2_d,0,c)                               d on a
//   W(a,b,c) = c_d/(2p) W(a,b-1_d,c-1_d) + PB_d W(a,b-1_d,c)
//              + (b_d-1)/(2p) W(a,b-2_d,c) + a_d/(2p) W(a-1_d,b-1_d,c)  d on b
// a term only when its multiplier is not zero.
void moment_block(const ShellPair& pair, const std::vector<PrimitivePair>& prims, int q, double* blk) {
  const int N = moment_components(q);
  for (int e = 0; e < (N - 1) * kBlockSize; ++e) blk[e] = 0.0;
  const int la = pair.a.l, lb = pair.b.l;
  const double* ra = pair.a.centre;
  const double* rb = pair.b.centre;
  double W[kComponents][kComponents][kComponents];
  auto put = [&](int a, int b, int c, double v) {
    blk[(c - 1) * kBlockSize + kCart.within[a] * kShellComponents + kCart.within[b]] += v;
  };
  for (const PrimitivePair& p : prims) {
    double P[3];
    for (int d = 0; d < 3; ++d) P[d] = (p.alpha * ra[d] + p.beta * rb[d]) / p.p;
    W[0][0][0] = p.s00;
    // Stage 0, both sides s.
    for (int c = 1; c < N; ++c) {
      const int d = top_direction(c), c1 = kCart.lower[c][d], nc = kCart.comp[c].n[d];
      W[0][0][c] = nc >= 2 ? p.half[nc - 1] * W[0][0][kCart.lower[c1][d]] + P[d] * W[0][0][c1] : P[d] * W[0][0][c1];
      if (la == 0 && lb == 0) put(0, 0, c, W[0][0][c]);
    }
    if (la + lb == 0) continue;
    // Stage 1, B side s.
    for (int k = 1; k <= la; ++k)
      for (int qq = 0; qq <= q; ++qq)
        for (int a = kCart.first[k]; a < kCart.first[k + 1]; ++a) {
          const int d = top_direction(a), a1 = kCart.lower[a][d], nad = kCart.comp[a].n[d];
          const int a2 = nad >= 2 ? kCart.lower[a1][d] : 0;
          for (int c = kCart.first[qq]; c < kCart.first[qq + 1]; ++c) {
            const int nc = kCart.comp[c].n[d];
            double w = p.pa[d] * W[a1][0][c];
            if (nc != 0) w = p.half[nc] * W[a1][0][kCart.lower[c][d]] + w;
            if (nad >= 2) w += p.half[nad - 1] * W[a2][0][c];
            W[a][0][c] = w;
            if (k == la && lb == 0 && qq >= 1) put(a, 0, c, w);
          }
        }
    // Stage 2.
    for (int k = 1; k <= la; ++k)
      for (int l = 1; l <= (k < lb ? k : lb); ++l)
        for (int qq = 0; qq <= q; ++qq)
          for (int a = kCart.first[k]; a < kCart.first[k + 1]; ++a)
            for (int b = kCart.first[l]; b < kCart.first[l + 1]; ++b) {
              const int d = top_direction(b), b1 = kCart.lower[b][d];
              const int nb = kCart.comp[b].n[d], nad = kCart.comp[a].n[d];
              const int b2 = nb >= 2 ? kCart.lower[b1][d] : 0, a1 = nad != 0 ? kCart.lower[a][d] : 0;
              for (int c = kCart.first[qq]; c < kCart.first[qq + 1]; ++c) {
                const int nc = kCart.comp[c].n[d];
                double w = p.pb[d] * W[a][b1][c];
                if (nc != 0) w = p.half[nc] * W[a][b1][kCart.lower[c][d]] + w;
                if (nb >= 2) w += p.half[nb - 1] * W[a][b2][c];
                if (nad != 0) w += p.half[nad] * W[a1][b1][c];
                W[a][b][c] = w;
                if (k == la && l == lb && qq >= 1) put(a, b, c, w);
              }
            }
  }
}

void rrmomint(int la, int lb, int q, int k, int l, double* blk, int n) {
  (void)la;
  (void)lb;
  (void)n;
  const ShellPair pair = shell_pair_from_records(k, l);
  const int N = moment_components(q);
  std::vector<double> b(std::size_t(N - 1) * kBlockSize);
  moment_block(pair, primitive_pairs(pair, rmoleculed.thrpair, rmath.pi), q, b.data());
  orient_block(pair, b.data(), N - 1, PairSymmetry::Symmetric, imoleculed.ncmax, blk);
}

void moment_matrices(int q, double* m) {
  integral_frame(MomentKernel{rmoleculed.thrpair, rmath.pi, q}, moment_components(q) - 1, PairSymmetry::Symmetric,
                 imoleculed.nao, m);
}

void moment() {
  const int q = imoleculed.mord;
  if (q == 0) return;
  const int nao = imoleculed.nao, N = moment_components(q);
  const std::size_t nn = std::size_t(nao) * nao;
  std::vector<double> m = work_array(nn * std::size_t(N - 1), "MOMENT: ALLOCATION FAILED");
  moment_matrices(q, m.data());
  MatrixFile file(kDipoleFile);
  for (int c = 2; c <= N; ++c) {
    double* mc = m.data() + std::size_t(c - 2) * nn;
    ioscr(mc, nao * nao, "WRITE", "MOME", c);
    file.line("DIM=" + std::to_string(c - 1));
    file.values_f19_9(mc, nn);
  }
  file.close();
}

}  // namespace vantor
