// The primitive pairs of one shell pair that survive screening, with the
// quantities every one-electron recurrence starts from. For primitives
// alpha (on A, coefficient c_alpha) and beta (on B, c_beta):
//   p  = alpha + beta                      total exponent, bohr^-2
//   mu = alpha beta / p                    reduced exponent
//   K  = (2 pi / p) exp(-mu |AB|^2)        Gaussian product prefactor
//   PA = -(beta / p) AB = P - A,  PB = (alpha / p) AB = P - B,
//        P = (alpha A + beta B) / p, AB = R_A - R_B
//   s00 = (pi/p)^(1/2) 0.5 c_alpha c_beta K = c_alpha c_beta (pi/p)^(3/2)
//        exp(-mu |AB|^2), the overlap of the two s primitives
//   half[n] = (n 0.5) / p, n = 0..3, the factors n/(2p) of the recurrences
// A pair is dropped when thr > |c_alpha c_beta K| (strict: a pair exactly
// at the threshold is kept). Pairs come in the order of the primitive loop:
// A's primitives outer, B's inner.
//
// `primitive_pairs` fills a per-thread buffer that lives until the next call
// from the same thread; no allocation once the buffer has grown.
#pragma once

#include <vector>

#include "vantor/integral_frame.h"

namespace vantor {

struct PrimitivePair {
  double alpha, beta, p;
  double ca, cb;   // contraction coefficients
  double K;
  double pa[3], pb[3];
  double s00;
  double half[4];
};

// Surviving pairs of `pair` for screening threshold thr and the given pi.
const std::vector<PrimitivePair>& primitive_pairs(const ShellPair& pair, double thr, double pi);

}  // namespace vantor
