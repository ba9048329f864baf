// The four raising stages of the two-electron spin-orbit recurrence, used
// only by soc2_block (rr2socin.cpp).
//
// S[a, b, c, d; m] are the auxiliary repulsion integrals [ab|cd]^(m), V
// the vectors (grad_A x grad_B)[ab|cd]^(m). Functions are component
// indices 0..19 (running number - 1, cartesian_components.h); one
// primitive quartet's sets are laid out as
//   S[idx(a, b, c, d) ms + m],  V[(idx(a, b, c, d) (lt + 1) + m) 3 + r],
//   idx = ((a nab + b) ncd + c) ncd + d,  ms = lt + 2.
// Stage A raises a (rr21), B raises b for every a of degree 0..la (rr22),
// C raises c (rr23), D raises d (rr24); each call handles one set of
// current degrees, all orders its later stages need, and the call with
// every degree at its target adds V[.; 0] into the block (a mismatch of
// the order range there stops the run with "ERROR IN RECUR. A".."D").
#pragma once

#include <cstddef>

namespace twostate {
namespace detail {

struct Soc2Stage {
  int la = 0, lb = 0, lc = 0, ld = 0, lt = 0;
  int nab = 1, ncd = 1, ms = 2;
  int ncmax = 1;
  double* s = nullptr;
  double* v = nullptr;
  double* block = nullptr;

  // Primitive-quartet quantities (bohr, bohr^-2).
  double pa[3], pb[3], qc[3], qd[3], qa[3], qb[3], wp[3], wq[3];
  double p = 0, q = 0, rho = 0, alpha_a = 0, alpha_b = 0;
  // e_i x QB, e_i x QA, e_i x PB (row i), and cross[i][k][r] = (e_i x e_k)(r).
  double eqb[3][3], eqa[3][3], epb[3][3];
  double cross[3][3][3];

  std::size_t idx(int a, int b, int c, int d) const {
    return ((std::size_t(a) * nab + std::size_t(b)) * ncd + std::size_t(c)) * ncd + std::size_t(d);
  }
  double* sp(int a, int b, int c, int d) const { return s + idx(a, b, c, d) * std::size_t(ms); }
  double* vp(int a, int b, int c, int d) const { return v + idx(a, b, c, d) * std::size_t(lt + 1) * 3; }
  // block(iptl(a), iptl(b), iptl(c), iptl(d), r) += V[a, b, c, d; 0](r)
  void add_to_block(int a, int b, int c, int d) const;
};

void rr21(const Soc2Stage& st, int ia);
void rr22(const Soc2Stage& st, int ia, int ib);
void rr23(const Soc2Stage& st, int ia, int ib, int ic);
void rr24(const Soc2Stage& st, int ia, int ib, int ic, int id);

}  // namespace detail
}  // namespace twostate
