#include "fock/overlap_tables.h"

#include <cmath>

#include "fock/slater_formulas.h"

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
  double p = step / 2.0;
  const double hc_tw = first_second_tw(kHydrogenCarbonT);
  for (int i = 0; i < HASH_S; ++i) {
    _1S1S[i] = first_first_equal(p);
    _2S2S[i] = (1.0 + p + 4.0 * std::pow(p, 2) / 9.0 + std::pow(p, 3) / 9.0 +
                std::pow(p, 4) / 45.0) *
               std::exp(-p);
    PairOverlaps cc;
    second_second_equal(p, cc);
    _2S2Sig[i] = cc.sp;
    _2Sig2Sig[i] = cc.sigma;
    _2Pi2Pi[i] = cc.pi;
    first_second(p, kHydrogenCarbonT, hc_tw, _1S2S_hc[i], _1S2Sig_hc[i]);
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
