#include "twostate/rr2socin_stages.h"

#include <string>

#include "twostate/rr2socin.h"
#include "vantor/cartesian_components.h"
#include "vantor/report.h"

namespace twostate {
namespace detail {
namespace {

using vantor::kCart;

constexpr int kZero[3] = {0, 0, 0};

// The order ranges make this unreachable; it guards their consistency.
[[noreturn]] void recur_fault(char stage) { vantor::fail(std::string("ERROR IN RECUR. ") + stage); }

// Direction (0-based) and counts of the function raised last, as scangmf
// gives them.
struct Raise {
  int i;
  int n[4];
};

Raise raise(const int* t1, const int* t2, const int* t3, const int* t4) {
  Raise r;
  int dir, e[3];
  scangmf(t1, t2, t3, t4, dir, e, r.n);
  r.i = dir - 1;
  return r;
}

int lowered(int f, int i) { return kCart.lower[f][i]; }

}  // namespace

void Soc2Stage::add_to_block(int a, int b, int c, int d) const {
  const double* v0 = vp(a, b, c, d);
  const std::size_t n = std::size_t(ncmax);
  const std::size_t at = ((std::size_t(kCart.within[d]) * n + std::size_t(kCart.within[c])) * n +
                          std::size_t(kCart.within[b])) * n + std::size_t(kCart.within[a]);
  const std::size_t comp = n * n * n * n;
  for (int r = 0; r < 3; ++r) block[at + std::size_t(r) * comp] += v0[r];
}

// Stage A: a raised in direction i, N1 = a(i) - 1, m = 0..LT - ia.
//   S[a; m+1] = PA_i S[a-i; m+1] + WP_i S[a-i; m+2] + N1/(2p) (S[a-2i; m+1] - rho/p S[a-2i; m+2])
//   V[a; m]   = PA_i V[a-i; m] + WP_i V[a-i; m+1] + N1/(2p) (V[a-2i; m] - rho/p V[a-2i; m+1])
//               - (2 alpha_b q/(p+q)) (e_i x QB) S[a-i; m+1]
void rr21(const Soc2Stage& st, int ia) {
  const int mmax = st.lt - ia;
  const bool adds = ia == st.la && st.lb + st.lc + st.ld == 0;
  if (adds && mmax != 0) recur_fault('A');
  const double h = 0.5 / st.p, rp = st.rho / st.p, kq = 2 * st.alpha_b * st.q / (st.p + st.q);
  for (int a = kCart.first[ia]; a < kCart.first[ia + 1]; ++a) {
    const Raise t = raise(kZero, kZero, kZero, kCart.comp[a].n);
    const int i = t.i, n1 = t.n[0];
    const int a1 = lowered(a, i);
    double* s = st.sp(a, 0, 0, 0);
    double* v = st.vp(a, 0, 0, 0);
    const double* s1 = st.sp(a1, 0, 0, 0);
    const double* v1 = st.vp(a1, 0, 0, 0);
    const double pai = st.pa[i], wpi = st.wp[i];
    const double* eqb = st.eqb[i];
    for (int m = 0; m <= mmax; ++m) {
      s[m + 1] = pai * s1[m + 1] + wpi * s1[m + 2];
      for (int r = 0; r < 3; ++r)
        v[3 * m + r] = pai * v1[3 * m + r] + wpi * v1[3 * m + 3 + r] - kq * eqb[r] * s1[m + 1];
    }
    if (n1 > 0) {
      const int a2 = lowered(a1, i);
      const double* s2 = st.sp(a2, 0, 0, 0);
      const double* v2 = st.vp(a2, 0, 0, 0);
      const double f = n1 * h;
      for (int m = 0; m <= mmax; ++m) {
        s[m + 1] += f * (s2[m + 1] - rp * s2[m + 2]);
        for (int r = 0; r < 3; ++r) v[3 * m + r] += f * (v2[3 * m + r] - rp * v2[3 * m + 3 + r]);
      }
    }
    if (adds) st.add_to_block(a, 0, 0, 0);
  }
}

// Stage B: b raised in direction i, N1 = b(i) - 1, N2 = a(i), m = 0..LT - la - ib.
//   S[a,b; m+1] = PB_i S[a,b-i; m+1] + WP_i S[a,b-i; m+2] + N1/(2p) (S[a,b-2i; m+1] - rho/p S[a,b-2i; m+2])
//                 + N2/(2p) (S[a-i,b-i; m+1] - rho/p S[a-i,b-i; m+2])
//   V[a,b; m]   = the same terms in V at orders m, m+1
//                 + (2 alpha_a q/(p+q)) (e_i x QA) S[a,b-i; m+1]
//                 - rho/p sum_k a(k) (e_i x e_k) S[a-k,b-i; m+1]
void rr22(const Soc2Stage& st, int ia, int ib) {
  const int mmax = st.lt - st.la - ib;
  const bool adds = ia == st.la && ib == st.lb && st.lc + st.ld == 0;
  if (adds && mmax != 0) recur_fault('B');
  const double h = 0.5 / st.p, rp = st.rho / st.p, kq = 2 * st.alpha_a * st.q / (st.p + st.q);
  for (int a = kCart.first[ia]; a < kCart.first[ia + 1]; ++a) {
    const int* an = kCart.comp[a].n;
    for (int b = kCart.first[ib]; b < kCart.first[ib + 1]; ++b) {
      const Raise t = raise(kZero, kZero, an, kCart.comp[b].n);
      const int i = t.i, n1 = t.n[0], n2 = t.n[1];
      const int b1 = lowered(b, i);
      double* s = st.sp(a, b, 0, 0);
      double* v = st.vp(a, b, 0, 0);
      const double* s1 = st.sp(a, b1, 0, 0);
      const double* v1 = st.vp(a, b1, 0, 0);
      const double pbi = st.pb[i], wpi = st.wp[i];
      const double* eqa = st.eqa[i];
      for (int m = 0; m <= mmax; ++m) {
        s[m + 1] = pbi * s1[m + 1] + wpi * s1[m + 2];
        for (int r = 0; r < 3; ++r)
          v[3 * m + r] = pbi * v1[3 * m + r] + wpi * v1[3 * m + 3 + r] + kq * eqa[r] * s1[m + 1];
      }
      if (n1 > 0) {
        const int b2 = lowered(b1, i);
        const double* s2 = st.sp(a, b2, 0, 0);
        const double* v2 = st.vp(a, b2, 0, 0);
        const double f = n1 * h;
        for (int m = 0; m <= mmax; ++m) {
          s[m + 1] += f * (s2[m + 1] - rp * s2[m + 2]);
          for (int r = 0; r < 3; ++r) v[3 * m + r] += f * (v2[3 * m + r] - rp * v2[3 * m + 3 + r]);
        }
      }
      if (n2 > 0) {
        const int a1 = lowered(a, i);
        const double* s2 = st.sp(a1, b1, 0, 0);
        const double* v2 = st.vp(a1, b1, 0, 0);
        const double f = n2 * h;
        for (int m = 0; m <= mmax; ++m) {
          s[m + 1] += f * (s2[m + 1] - rp * s2[m + 2]);
          for (int r = 0; r < 3; ++r) v[3 * m + r] += f * (v2[3 * m + r] - rp * v2[3 * m + 3 + r]);
        }
      }
      for (int k = 0; k < 3; ++k) {
        if (k == i || an[k] == 0) continue;
        const int r = 3 - i - k;
        const double f = -rp * an[k] * st.cross[i][k][r];
        const double* sk = st.sp(lowered(a, k), b1, 0, 0);
        for (int m = 0; m <= mmax; ++m) v[3 * m + r] += f * sk[m + 1];
      }
      if (adds) st.add_to_block(a, b, 0, 0);
    }
  }
}

namespace {

// The terms stages C and D share: the cross terms in PB, a(k) and b(k)
// around the lowered ket function, with x = (a, b, c, d) and the function
// being raised already lowered in direction i (c1, d1).
//   + (2 alpha_b p/(p+q)) (e_i x PB) S[..; m+1]
//   + (alpha_b/(p+q)) sum_k a(k) (e_i x e_k) S[a-k, ..; m+1]
//   - (alpha_a/(p+q)) sum_k b(k) (e_i x e_k) S[a, b-k, ..; m+1]
void ket_cross_terms(const Soc2Stage& st, int i, int a, int b, int c1, int d1, int mmax, double* v) {
  const double pq = st.p + st.q;
  const double kp = 2 * st.alpha_b * st.p / pq, fb = st.alpha_b / pq, fa = st.alpha_a / pq;
  const double* s1 = st.sp(a, b, c1, d1);
  const double* epb = st.epb[i];
  for (int m = 0; m <= mmax; ++m)
    for (int r = 0; r < 3; ++r) v[3 * m + r] += kp * epb[r] * s1[m + 1];
  const int* an = kCart.comp[a].n;
  const int* bn = kCart.comp[b].n;
  for (int k = 0; k < 3; ++k) {
    if (k == i) continue;
    const int r = 3 - i - k;
    if (an[k] > 0) {
      const double f = fb * an[k] * st.cross[i][k][r];
      const double* sk = st.sp(lowered(a, k), b, c1, d1);
      for (int m = 0; m <= mmax; ++m) v[3 * m + r] += f * sk[m + 1];
    }
    if (bn[k] > 0) {
      const double f = -fa * bn[k] * st.cross[i][k][r];
      const double* sk = st.sp(a, lowered(b, k), c1, d1);
      for (int m = 0; m <= mmax; ++m) v[3 * m + r] += f * sk[m + 1];
    }
  }
}

// x += f (y[m+1] - g y[m+2]) in S and f (w[m] - g w[m+1]) in V, m = 0..mmax.
void add_pair_term(double f, double g, const double* y, const double* w, int mmax, double* s, double* v) {
  for (int m = 0; m <= mmax; ++m) {
    s[m + 1] += f * (y[m + 1] - g * y[m + 2]);
    for (int r = 0; r < 3; ++r) v[3 * m + r] += f * (w[3 * m + r] - g * w[3 * m + 3 + r]);
  }
}

// x += f y[m+2] in S and f w[m+1] in V, m = 0..mmax.
void add_bridge_term(double f, const double* y, const double* w, int mmax, double* s, double* v) {
  for (int m = 0; m <= mmax; ++m) {
    s[m + 1] += f * y[m + 2];
    for (int r = 0; r < 3; ++r) v[3 * m + r] += f * w[3 * m + 3 + r];
  }
}

}  // namespace

// Stage C: c raised in direction i, N1 = c(i) - 1, N2 = b(i), N3 = a(i), m = 0..LT - la - lb - ic.
//   S[a,b,c; m+1] = QC_i S[c-i; m+1] + WQ_i S[c-i; m+2] + N1/(2q) (S[c-2i; m+1] - rho/q S[c-2i; m+2])
//                   + N2/(2(p+q)) S[b-i,c-i; m+2] + N3/(2(p+q)) S[a-i,c-i; m+2]
//   V[a,b,c; m]   = the same in V at orders m, m+1, plus ket_cross_terms
void rr23(const Soc2Stage& st, int ia, int ib, int ic) {
  const int mmax = st.lt - st.la - st.lb - ic;
  const bool adds = ia == st.la && ib == st.lb && ic == st.lc && st.ld == 0;
  if (adds && mmax != 0) recur_fault('C');
  const double hq = 0.5 / st.q, rq = st.rho / st.q, h2 = 0.5 / (st.p + st.q);
  for (int a = kCart.first[ia]; a < kCart.first[ia + 1]; ++a)
    for (int b = kCart.first[ib]; b < kCart.first[ib + 1]; ++b)
      for (int c = kCart.first[ic]; c < kCart.first[ic + 1]; ++c) {
        const Raise t = raise(kZero, kCart.comp[a].n, kCart.comp[b].n, kCart.comp[c].n);
        const int i = t.i, n1 = t.n[0], n2 = t.n[1], n3 = t.n[2];
        const int c1 = lowered(c, i);
        double* s = st.sp(a, b, c, 0);
        double* v = st.vp(a, b, c, 0);
        const double* s1 = st.sp(a, b, c1, 0);
        const double* v1 = st.vp(a, b, c1, 0);
        const double qci = st.qc[i], wqi = st.wq[i];
        for (int m = 0; m <= mmax; ++m) {
          s[m + 1] = qci * s1[m + 1] + wqi * s1[m + 2];
          for (int r = 0; r < 3; ++r) v[3 * m + r] = qci * v1[3 * m + r] + wqi * v1[3 * m + 3 + r];
        }
        if (n1 > 0) {
          const int c2 = lowered(c1, i);
          add_pair_term(n1 * hq, rq, st.sp(a, b, c2, 0), st.vp(a, b, c2, 0), mmax, s, v);
        }
        if (n2 > 0) {
          const int b1 = lowered(b, i);
          add_bridge_term(n2 * h2, st.sp(a, b1, c1, 0), st.vp(a, b1, c1, 0), mmax, s, v);
        }
        if (n3 > 0) {
          const int a1 = lowered(a, i);
          add_bridge_term(n3 * h2, st.sp(a1, b, c1, 0), st.vp(a1, b, c1, 0), mmax, s, v);
        }
        ket_cross_terms(st, i, a, b, c1, 0, mmax, v);
        if (adds) st.add_to_block(a, b, c, 0);
      }
}

// Stage D: d raised in direction i, N1 = d(i) - 1, N2 = c(i), N3 = b(i), N4 = a(i),
// m = 0..LT - la - lb - lc - id.
//   S[a,b,c,d; m+1] = QD_i S[d-i; m+1] + WQ_i S[d-i; m+2] + N1/(2q) (S[d-2i; m+1] - rho/q S[d-2i; m+2])
//                     + N2/(2q) (S[c-i,d-i; m+1] - rho/q S[c-i,d-i; m+2])
//                     + N3/(2(p+q)) S[b-i,d-i; m+2] + N4/(2(p+q)) S[a-i,d-i; m+2]
//   V[a,b,c,d; m]   = the same in V at orders m, m+1, plus ket_cross_terms
void rr24(const Soc2Stage& st, int ia, int ib, int ic, int id) {
  const int mmax = st.lt - st.la - st.lb - st.lc - id;
  const bool adds = ia == st.la && ib == st.lb && ic == st.lc && id == st.ld;
  if (adds && mmax != 0) recur_fault('D');
  const double hq = 0.5 / st.q, rq = st.rho / st.q, h2 = 0.5 / (st.p + st.q);
  for (int a = kCart.first[ia]; a < kCart.first[ia + 1]; ++a)
    for (int b = kCart.first[ib]; b < kCart.first[ib + 1]; ++b)
      for (int c = kCart.first[ic]; c < kCart.first[ic + 1]; ++c)
        for (int d = kCart.first[id]; d < kCart.first[id + 1]; ++d) {
          const Raise t = raise(kCart.comp[a].n, kCart.comp[b].n, kCart.comp[c].n, kCart.comp[d].n);
          const int i = t.i, n1 = t.n[0], n2 = t.n[1], n3 = t.n[2], n4 = t.n[3];
          const int d1 = lowered(d, i);
          double* s = st.sp(a, b, c, d);
          double* v = st.vp(a, b, c, d);
          const double* s1 = st.sp(a, b, c, d1);
          const double* v1 = st.vp(a, b, c, d1);
          const double qdi = st.qd[i], wqi = st.wq[i];
          for (int m = 0; m <= mmax; ++m) {
            s[m + 1] = qdi * s1[m + 1] + wqi * s1[m + 2];
            for (int r = 0; r < 3; ++r) v[3 * m + r] = qdi * v1[3 * m + r] + wqi * v1[3 * m + 3 + r];
          }
          if (n1 > 0) {
            const int d2 = lowered(d1, i);
            add_pair_term(n1 * hq, rq, st.sp(a, b, c, d2), st.vp(a, b, c, d2), mmax, s, v);
          }
          if (n2 > 0) {
            const int c1 = lowered(c, i);
            add_pair_term(n2 * hq, rq, st.sp(a, b, c1, d1), st.vp(a, b, c1, d1), mmax, s, v);
          }
          if (n3 > 0) {
            const int b1 = lowered(b, i);
            add_bridge_term(n3 * h2, st.sp(a, b1, c, d1), st.vp(a, b1, c, d1), mmax, s, v);
          }
          if (n4 > 0) {
            const int a1 = lowered(a, i);
            add_bridge_term(n4 * h2, st.sp(a1, b, c, d1), st.vp(a1, b, c, d1), mmax, s, v);
          }
          ket_cross_terms(st, i, a, b, c, d1, mmax, v);
          if (adds) st.add_to_block(a, b, c, d);
        }
}

}  // namespace detail
}  // namespace twostate
