#include "vantor/spin_orbit_integrals.h"

#include <cstring>
#include <string>

#include "recio/format.h"
#include "vantor/boys.h"
#include "vantor/cputime.h"
#include "vantor/ioscr.h"
#include "vantor/matrix_files.h"
#include "vantor/recurrence_helpers.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace vantor {

// Notation: for a primitive pair (alpha on A, beta on B, p = alpha + beta)
// and the centre C: AC = R_A - C, BC = R_B - C, PC = P - C, T = p |PC|^2,
// F_m = F_m(T) (Boys). With M = L_A + L_B:
//   V^m(0,0)   = c_alpha c_beta F_m K                     m = 0..M+1
//   G^m_c(0,0) = (AC x BC)_c 4 alpha beta V^(m+1)(0,0)    m = 0..M
// V^0 is the nuclear-attraction integral (without the factor -1), G^0_c
// the spin-orbit integral of component c.
SpinOrbitTables spin_orbit_tables() {
  SpinOrbitTables t;
  for (int d = 0; d < 3; ++d) {
    const double e[3] = {d == 0 ? 1.0 : 0.0, d == 1 ? 1.0 : 0.0, d == 2 ? 1.0 : 0.0};
    for (int c = 0; c < 3; ++c) vecfso(e, t.w[c][d], c + 1);
  }
  return t;
}

void spin_orbit_block(const ShellPair& pair, const std::vector<PrimitivePair>& prims, const double cen[3],
                      const SpinOrbitTables& tables, double* blk) {
  for (int e = 0; e < 3 * kBlockSize; ++e) blk[e] = 0.0;
  const int la = pair.a.l, lb = pair.b.l, M = la + lb;
  const int na = components_up_to(la);
  double ac[3], bc[3];
  for (int d = 0; d < 3; ++d) {
    ac[d] = pair.a.centre[d] - cen[d];
    bc[d] = pair.b.centre[d] - cen[d];
  }
  double acxbc[3];
  vprod(ac, bc, acxbc);
  // uB[d] = e_d x BC (stage 1), uA[d] = e_d x AC (stage 2).
  double ua[3][3], ub[3][3];
  for (int d = 0; d < 3; ++d) {
    const double e[3] = {d == 0 ? 1.0 : 0.0, d == 1 ? 1.0 : 0.0, d == 2 ? 1.0 : 0.0};
    vprod(e, bc, ub[d]);
    vprod(e, ac, ua[d]);
  }
  const auto& w = tables.w;

  // V[a][b][m], G[a][b][m][c]: a, b component indices of A and B.
  double V[kComponents][kComponents][2 * kMaxL + 2];
  double G[kComponents][kComponents][2 * kMaxL + 1][3];
  double F[2 * kMaxL + 2];
  for (const PrimitivePair& q : prims) {
    double pc[3];
    for (int d = 0; d < 3; ++d) pc[d] = (q.alpha * ac[d] + q.beta * bc[d]) / q.p;
    const double T = q.p * (pc[0] * pc[0] + pc[1] * pc[1] + pc[2] * pc[2]);
    gammaf(F, T, M + 1);
    for (int m = 0; m <= M + 1; ++m) V[0][0][m] = q.ca * q.cb * F[m] * q.K;
    const double ab4 = 4 * q.alpha * q.beta;
    for (int m = 0; m <= M; ++m)
      for (int c = 0; c < 3; ++c) G[0][0][m][c] = acxbc[c] * ab4 * V[0][0][m + 1];
    if (M == 0) {
      for (int c = 0; c < 3; ++c) blk[c * kBlockSize] += G[0][0][0][c];
      continue;
    }
    const double two_alpha = 2 * q.alpha, two_beta = 2 * q.beta;

    // Stage 1, B side s, d chosen on a:
    //   V^m(a) = PA_d V^m(a-1_d) - PC_d V^(m+1)(a-1_d)
    //            + (a_d-1)/(2p) [V^m(a-2_d) - V^(m+1)(a-2_d)]
    //   G^m_c(a) = the same in G + 2 beta (e_d x BC)_c V^(m+1)(a-1_d)
    for (int a = 1; a < na; ++a) {
      const int k = kCart.comp[a].total, d = top_direction(a), a1 = kCart.lower[a][d];
      const int n = kCart.comp[a].n[d], a2 = n >= 2 ? kCart.lower[a1][d] : 0;
      const double pa = q.pa[d], pcd = pc[d], h = q.half[n >= 2 ? n - 1 : 0];
      for (int m = 0; m <= M - k; ++m) {
        double v = pa * V[a1][0][m] - pcd * V[a1][0][m + 1];
        if (n >= 2) v += h * (V[a2][0][m] - V[a2][0][m + 1]);
        V[a][0][m] = v;
        for (int c = 0; c < 3; ++c) {
          double g = pa * G[a1][0][m][c] - pcd * G[a1][0][m + 1][c];
          if (n >= 2) g += h * (G[a2][0][m][c] - G[a2][0][m + 1][c]);
          G[a][0][m][c] = g + two_beta * ub[d][c] * V[a1][0][m + 1];
        }
      }
      if (lb == 0 && k == la)
        for (int c = 0; c < 3; ++c) blk[c * kBlockSize + kCart.within[a] * kShellComponents] += G[a][0][0][c];
    }

    // Stage 2, d chosen on b:
    //   V^m(a,b) = PB_d V^m(a,b-1_d) - PC_d V^(m+1)(a,b-1_d)
    //              + a_d/(2p) [V^m(a-1_d,b-1_d) - V^(m+1)(a-1_d,b-1_d)]
    //              + (b_d-1)/(2p) [V^m(a,b-2_d) - V^(m+1)(a,b-2_d)]
    //   G^m_c(a,b) = the same in G - 2 alpha (e_d x AC)_c V^(m+1)(a,b-1_d) - s,
    //   s = sum over i with a_i != 0, (e_c x e_d)_i != 0 of
    //       a_i (e_c x e_d)_i V^(m+1)(a-1_i, b-1_d)
    for (int k = 1; k <= la; ++k)
      for (int l = 1; l <= (k < lb ? k : lb); ++l)
        for (int a = kCart.first[k]; a < kCart.first[k + 1]; ++a)
          for (int b = kCart.first[l]; b < kCart.first[l + 1]; ++b) {
            const int d = top_direction(b), b1 = kCart.lower[b][d];
            const int nb = kCart.comp[b].n[d], nad = kCart.comp[a].n[d];
            const int a1 = nad != 0 ? kCart.lower[a][d] : 0, b2 = nb >= 2 ? kCart.lower[b1][d] : 0;
            const double pb = q.pb[d], pcd = pc[d], ha = q.half[nad], hb = q.half[nb >= 2 ? nb - 1 : 0];
            const int mmax = lb - l;
            for (int m = 0; m <= mmax; ++m) {
              double v = pb * V[a][b1][m] - pcd * V[a][b1][m + 1];
              if (nad != 0) v += ha * (V[a1][b1][m] - V[a1][b1][m + 1]);
              if (nb >= 2) v += hb * (V[a][b2][m] - V[a][b2][m + 1]);
              V[a][b][m] = v;
            }
            for (int m = 0; m <= mmax; ++m)
              for (int c = 0; c < 3; ++c) {
                double s = 0.0;
                bool any = false;
                for (int i = 0; i < 3; ++i) {
                  const int ai = kCart.comp[a].n[i];
                  if (ai == 0 || w[c][d][i] == 0.0) continue;
                  const double t = ai * w[c][d][i] * V[kCart.lower[a][i]][b1][m + 1];
                  s = any ? s + t : t;
                  any = true;
                }
                double g = pb * G[a][b1][m][c] - pcd * G[a][b1][m + 1][c];
                if (nad != 0) g += ha * (G[a1][b1][m][c] - G[a1][b1][m + 1][c]);
                if (nb >= 2) g += hb * (G[a][b2][m][c] - G[a][b2][m + 1][c]);
                G[a][b][m][c] = g - two_alpha * ua[d][c] * V[a][b1][m + 1] - s;
              }
            if (k == la && l == lb)
              for (int c = 0; c < 3; ++c)
                blk[c * kBlockSize + kCart.within[a] * kShellComponents + kCart.within[b]] += G[a][b][0][c];
          }
  }
}

void rr1socin(int la, int lb, int k, int l, double* blk) {
  (void)la;
  (void)lb;
  const ShellPair pair = shell_pair_from_records(k, l);
  // vac belongs to k's atom, vbc to l's; the centre is what both are
  // measured from, so cen = R_k - vac.
  double cen[3];
  const ShellView& sk = pair.swapped ? pair.b : pair.a;
  for (int d = 0; d < 3; ++d) cen[d] = sk.centre[d] - rmoleculed.vac(d + 1);
  double b[3 * kBlockSize];
  spin_orbit_block(pair, primitive_pairs(pair, rmoleculed.thrpair, rmath.pi), cen, spin_orbit_tables(), b);
  orient_block(pair, b, 3, PairSymmetry::Antisymmetric, imoleculed.ncmax, blk);
}

void socint(double* a, const double cen[3]) {
  const SpinOrbitCentre c{{cen[0], cen[1], cen[2]}, 1.0};
  integral_frame(SpinOrbitKernel{rmoleculed.thrpair, rmath.pi, &c, 1, spin_orbit_tables()}, 3, PairSymmetry::Antisymmetric,
                 imoleculed.nao, a);
}

void write_soint_table(const double* h, int nao) {
  const std::string name = "soint";
  const int unit = kSointUnit;
  write_line_or_fail(unit, name, "");
  write_line_or_fail(unit, name, "");
  write_line_or_fail(unit, name, " ONE-ELECTRON SOC INTEGRALS <PHI|SOC|PHI>");
  write_line_or_fail(unit, name, " " + std::string(45, '-'));
  static const char* const heads[3] = {" X COMPONENT", " Y COMPONENT", " Z COMPONENT"};
  // (I5,A5,3X,I5,A5,F20.9): l, label(l), k, label(k), H(l, k, c).
  char line[5 + 5 + 3 + 5 + 5 + 20];
  for (int c = 0; c < 3; ++c) {
    write_line_or_fail(unit, name, heads[c]);
    const double* m = h + std::size_t(c) * nao * nao;
    for (int k = 1; k <= nao; ++k) {
      const std::string_view labk = cmolecule.aolabc(k).view();
      for (int l = 1; l <= nao; ++l) {
        const std::string_view labl = cmolecule.aolabc(l).view();
        integer_field(line, l, 5);
        std::memcpy(line + 5, labl.data(), 5);
        std::memset(line + 10, ' ', 3);
        integer_field(line + 13, k, 5);
        std::memcpy(line + 18, labk.data(), 5);
        fixed_field(line + 23, m[std::size_t(k - 1) * nao + (l - 1)], 20, 9);
        write_line_or_fail(unit, name, std::string_view(line, sizeof line));
      }
    }
  }
}

void spin_orbit_matrices(double* h) {
  const int natom = imoleculed.natom;
  std::vector<SpinOrbitCentre> centres(std::size_t(natom > 0 ? natom : 0));
  for (int n = 1; n <= natom; ++n)
    centres[std::size_t(n - 1)] = {{rmolecule.coord(1, n), rmolecule.coord(2, n), rmolecule.coord(3, n)},
                                   rmolecule.qsoc(n)};
  integral_frame(SpinOrbitKernel{rmoleculed.thrpair, rmath.pi, centres.data(), natom, spin_orbit_tables()}, 3,
                 PairSymmetry::Antisymmetric, imoleculed.nao, h);
}

void socone() {
  const int nao = imoleculed.nao;
  std::vector<double> h = work_array(std::size_t(nao) * nao * 3, "SOCONE: ALLOCATION FAILED");
  cputime();
  const double t0 = rmoleculed.cputot;
  spin_orbit_matrices(h.data());
  cputime();
  report("");
  report("");
  report(recio::Line()
             .a(" ONE-ELECTRON SOC INTEGRALS CALCULATED IN")
             .f(rmoleculed.cputot - t0, 12, 6)
             .a(" SEC.")
             .str());
  for (int c = 1; c <= 3; ++c) ioscr(h.data() + std::size_t(c - 1) * nao * nao, nao * nao, "WRITE", "ZERO", c);
  write_soint_table(h.data(), nao);
}

}  // namespace vantor
