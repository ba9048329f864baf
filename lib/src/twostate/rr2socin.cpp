#include "twostate/rr2socin.h"

#include <cmath>
#include <memory>
#include <new>

#include "twostate/rr2socin_stages.h"
#include "vantor/boys.h"
#include "vantor/cartesian_components.h"
#include "vantor/records.h"
#include "vantor/recurrence_helpers.h"
#include "vantor/report.h"

namespace twostate {
namespace {

using vantor::components_up_to;
using vantor::vprod;

constexpr double kUnit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

std::size_t s_size(int lmax) {
  const std::size_t n = std::size_t(components_up_to(lmax));
  return n * n * n * n * std::size_t(4 * lmax + 2);
}

std::size_t v_size(int lmax) {
  const std::size_t n = std::size_t(components_up_to(lmax));
  return n * n * n * n * std::size_t(4 * lmax + 1) * 3;
}

// The quantities of one primitive quartet that the stages read; returns
// T = rho |P - Q|^2, the Boys-function argument.
double quartet_quantities(const Soc2Quartet& q, double aa, double ab, double ac, double ad, detail::Soc2Stage& st) {
  const double p = aa + ab, qq = ac + ad, pq = p + qq;
  st.p = p;
  st.q = qq;
  st.rho = p * qq / pq;
  st.alpha_a = aa;
  st.alpha_b = ab;
  double P[3], Q[3], PQ[3];
  for (int i = 0; i < 3; ++i) {
    st.pa[i] = -(ab / p) * q.vab[i];
    st.pb[i] = (aa / p) * q.vab[i];
    st.qc[i] = -(ad / qq) * q.vcd[i];
    st.qd[i] = (ac / qq) * q.vcd[i];
    P[i] = (aa * q.cena[i] + ab * q.cenb[i]) / p;
    Q[i] = (ac * q.cenc[i] + ad * q.cend[i]) / qq;
    st.qa[i] = Q[i] - q.cena[i];
    st.qb[i] = Q[i] - q.cenb[i];
    PQ[i] = P[i] - Q[i];
    st.wp[i] = -(qq / pq) * PQ[i];
    st.wq[i] = (p / pq) * PQ[i];
  }
  for (int i = 0; i < 3; ++i) {
    vprod(kUnit[i], st.qb, st.eqb[i]);
    vprod(kUnit[i], st.qa, st.eqa[i]);
    vprod(kUnit[i], st.pb, st.epb[i]);
  }
  return st.rho * (PQ[0] * PQ[0] + PQ[1] * PQ[1] + PQ[2] * PQ[2]);
}

}  // namespace

void scangmf(const int t1[3], const int t2[3], const int t3[3], const int t4[3], int& dir, int e[3], int n[4]) {
  dir = t4[2] != 0 ? 3 : t4[1] != 0 ? 2 : 1;
  for (int i = 0; i < 3; ++i) e[i] = i == dir - 1 ? 1 : 0;
  n[0] = t4[dir - 1] - 1;
  n[1] = t3[dir - 1];
  n[2] = t2[dir - 1];
  n[3] = t1[dir - 1];
}

void vecfso2(const double v[3], double m[3][3]) {
  for (int k = 0; k < 3; ++k) vprod(v, kUnit[k], m[k]);
}

Soc2Work::Soc2Work(int lmax) : s(s_size(lmax)), v(v_size(lmax)), lmax_(lmax) {}

void soc2_block(const Soc2Quartet& q, const Soc2Screens& screens, int ncmax, Soc2Work& work, double* block) {
  const std::size_t nblock = std::size_t(ncmax) * ncmax * ncmax * ncmax * 3;
  for (std::size_t e = 0; e < nblock; ++e) block[e] = 0.0;

  detail::Soc2Stage st;
  st.la = q.a.l;
  st.lb = q.b.l;
  st.lc = q.c.l;
  st.ld = q.d.l;
  st.lt = st.la + st.lb + st.lc + st.ld;
  st.nab = components_up_to(st.la > st.lb ? st.la : st.lb);
  st.ncd = components_up_to(st.lc > st.ld ? st.lc : st.ld);
  st.ms = st.lt + 2;
  st.ncmax = ncmax;
  st.s = work.s.data();
  st.v = work.v.data();
  st.block = block;
  for (int i = 0; i < 3; ++i) vecfso2(kUnit[i], st.cross[i]);
  // cross[i][k] is now e_i x e_k: column k of vecfso2(e_i).

  const int lt = st.lt;
  const double pi = screens.pi;
  double f[vantor::kBoysMaxOrder + 1];
  double* s0 = st.s;  // S[0; m]: the first entries of both sets
  double* v0 = st.v;
  // c_c c_d K_cd of every primitive pair of c and d, K_cd = (pi/q)^1.5 exp(-(alpha_c alpha_d/q) |C - D|^2)
  std::vector<double>& kcd = work.cd_prefactors;
  kcd.resize(std::size_t(q.c.nprim) * std::size_t(q.d.nprim));
  for (int kc = 0; kc < q.c.nprim; ++kc)
    for (int kd = 0; kd < q.d.nprim; ++kd) {
      const double ac = q.c.expo[kc], ad = q.d.expo[kd], qq = ac + ad;
      kcd[std::size_t(kc) * q.d.nprim + kd] =
          q.c.coef[kc] * q.d.coef[kd] * std::pow(pi / qq, 1.5) * std::exp(-(ac * ad / qq) * q.cd2);
    }
  for (int ka = 0; ka < q.a.nprim; ++ka)
    for (int kb = 0; kb < q.b.nprim; ++kb) {
      const double aa = q.a.expo[ka], ab = q.b.expo[kb], p = aa + ab;
      // K_ab = (pi/p)^1.5 exp(-(alpha_a alpha_b/p) |A - B|^2)
      const double cab = q.a.coef[ka] * q.b.coef[kb] * std::pow(pi / p, 1.5) * std::exp(-(aa * ab / p) * q.ab2);
      for (int kc = 0; kc < q.c.nprim; ++kc)
        for (int kd = 0; kd < q.d.nprim; ++kd) {
          const double ac = q.c.expo[kc], ad = q.d.expo[kd];
          const double ccd = kcd[std::size_t(kc) * q.d.nprim + kd];
          if (std::fabs(cab * ccd) < screens.thrpair) continue;
          vantor::gammaf(f, quartet_quantities(q, aa, ab, ac, ad, st), lt + 1);
          // Seeds: S[0; m] = 2 c K_ab K_cd F_m sqrt(rho/pi) = (ss|ss)^(m);
          // V[0; m] = 4 alpha_a alpha_b ((PA x PB) S[0; m] - (AB x WP) S[0; m+1]).
          const double pref = 2 * cab * ccd * std::sqrt(st.rho / pi);
          int small = 0;
          for (int m = 0; m <= lt + 1; ++m) {
            s0[m] = pref * f[m];
            if (std::fabs(s0[m]) <= screens.thrtwo) ++small;
          }
          if (small == lt + 2) continue;
          double papb[3], abwp[3];
          vprod(st.pa, st.pb, papb);
          vprod(q.vab, st.wp, abwp);
          const double k4 = 4 * aa * ab;
          for (int m = 0; m <= lt; ++m)
            for (int r = 0; r < 3; ++r) v0[3 * m + r] = k4 * (papb[r] * s0[m] - abwp[r] * s0[m + 1]);
          if (lt == 0) {
            st.add_to_block(0, 0, 0, 0);
            continue;
          }
          for (int ia = 1; ia <= st.la; ++ia) detail::rr21(st, ia);
          for (int ia = 0; ia <= st.la; ++ia)
            for (int ib = 1; ib <= st.lb; ++ib) detail::rr22(st, ia, ib);
          // Stages C and D skip the degree sets whose values no term leading
          // to the targets reads: in stage D every term lowers d while it
          // lowers a, b or c by at most one, in stage C every term lowers c
          // while it lowers a or b by at most one. With the deficits
          // da = la - ia, ... a set is read only when
          //   stage D: da + db + dc <= ld - id,   stage C: da + db <= ld + dc.
          for (int ia = 0; ia <= st.la; ++ia)
            for (int ib = 0; ib <= st.lb; ++ib)
              for (int ic = 1; ic <= st.lc; ++ic)
                if ((st.la - ia) + (st.lb - ib) <= st.ld + (st.lc - ic)) detail::rr23(st, ia, ib, ic);
          for (int ia = 0; ia <= st.la; ++ia)
            for (int ib = 0; ib <= st.lb; ++ib)
              for (int ic = 0; ic <= st.lc; ++ic)
                for (int id = 1; id <= st.ld; ++id)
                  if ((st.la - ia) + (st.lb - ib) + (st.lc - ic) <= st.ld - id) detail::rr24(st, ia, ib, ic, id);
        }
    }
}

namespace {

Soc2Shell record_shell(int l, int sh) {
  using vantor::imoleculed;
  Soc2Shell s;
  s.l = l;
  const int p1 = imoleculed.shpr1(sh);
  s.nprim = imoleculed.shpr2(sh) - p1 + 1;
  s.expo = &vantor::rmoleculed.expo(p1);
  s.coef = &vantor::rmolecule.ccoef(p1);
  return s;
}

// rr2socin's work sets: grown to the largest L met so far and kept.
std::unique_ptr<Soc2Work>& record_work() {
  static std::unique_ptr<Soc2Work> work;
  return work;
}

}  // namespace

void rr2socin(int la, int lb, int lc, int ld, int sa, int sb, int sc, int sd, double* block) {
  using vantor::rmoleculed;
  Soc2Quartet q;
  q.a = record_shell(la, sa);
  q.b = record_shell(lb, sb);
  q.c = record_shell(lc, sc);
  q.d = record_shell(ld, sd);
  for (int i = 0; i < 3; ++i) {
    q.cena[i] = rmoleculed.cena(i + 1);
    q.cenb[i] = rmoleculed.cenb(i + 1);
    q.cenc[i] = rmoleculed.cenc(i + 1);
    q.cend[i] = rmoleculed.cend(i + 1);
    q.vab[i] = rmoleculed.vab(i + 1);
    q.vcd[i] = rmoleculed.vcd(i + 1);
  }
  q.ab2 = rmoleculed.ab2;
  q.cd2 = rmoleculed.cd2;
  const Soc2Screens screens{rmoleculed.thrpair, rmoleculed.thrtwo, vantor::rmath.pi};

  int lmax = la;
  for (int l : {lb, lc, ld}) lmax = l > lmax ? l : lmax;
  auto& work = record_work();
  if (!work || work->lmax() < lmax) {
    work.reset();
    try {
      work = std::make_unique<Soc2Work>(lmax);
    } catch (const std::bad_alloc&) {
      vantor::fail_free("RR2SOCIN: ALLOCATION FAILED");
    }
  }
  soc2_block(q, screens, vantor::imoleculed.ncmax, *work, block);
}

}  // namespace twostate
