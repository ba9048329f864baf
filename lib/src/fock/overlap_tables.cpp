#include "fock/overlap_tables.h"

#include <cmath>

#include "fock/slater_auxiliary.h"

namespace slater {

double _1S1S[HASH_S + 1];
double _2S2S[HASH_S + 1];
double _2S2Sig[HASH_S + 1];
double _2Sig2Sig[HASH_S + 1];
double _2Pi2Pi[HASH_S + 1];
double _1S2S_hc[HASH_S + 1];
double _1S2Sig_hc[HASH_S + 1];

void build_overlap_tables() {
  const double step = (PMAX - PMIN) / HASH_S;
  const double t = kHydrogenCarbonT;
  // Normalisation of the 1s-2s pair at the hydrogen-carbon exponent ratio.
  const double w = std::pow(1.0 + t, 1.5) * std::pow(1.0 - t, 2.5);
  double p = step / 2.0;
  double q[5];
  double qx[5];
  for (int i = 0; i < HASH_S; ++i) {
    const double e = std::exp(-p);
    const double x = p * t;
    reciprocal_powers(p, 4, q);
    reciprocal_powers(x, 3, qx);
    const double c = std::cosh(x);
    const double s = std::sinh(x);
    const double a0 = A0(q, e), a1 = A1(q, e), a2 = A2(q, e), a3 = A3(q, e),
                 a4 = A4(q, e);
    const double b0 = B0(c, s, qx), b1 = B1(c, s, qx), b2 = B2(c, s, qx),
                 b3 = B3(c, s, qx);
    _1S1S[i] = (3.0 * a2 - a0) * std::pow(p, 3) / 6.0;
    _2S2S[i] = (1.0 + p + 4.0 * std::pow(p, 2) / 9.0 + std::pow(p, 3) / 9.0 +
                std::pow(p, 4) / 45.0) *
               e;
    _2S2Sig[i] = (5.0 * a3 - a1) * std::pow(p, 5) / 103.92304845413263;
    _2Sig2Sig[i] = (5.0 * a4 - 18.0 * a2 + 5.0 * a0) * std::pow(p, 5) / 120.0;
    _2Pi2Pi[i] = (5.0 * a4 - 6.0 * a2 + a0) * std::pow(p, 5) / 120.0;
    _1S2S_hc[i] = (a3 * b0 - a2 * b1 - a1 * b2 + a0 * b3) * w * std::pow(p, 4) /
                  13.856406460551018;
    _1S2Sig_hc[i] = (a2 * b0 - a3 * b1 + a1 * b3 - a0 * b2) * w *
                    std::pow(p, 4) / 8.0;
    p += step;  // accumulated, not recomputed from i
  }
  _1S1S[HASH_S] = 0.0;
  _2S2S[HASH_S] = 0.0;
  _2S2Sig[HASH_S] = 0.0;
  _2Sig2Sig[HASH_S] = 0.0;
  _2Pi2Pi[HASH_S] = 0.0;
  _1S2S_hc[HASH_S] = 0.0;
  _1S2Sig_hc[HASH_S] = 0.0;
}

}  // namespace slater
