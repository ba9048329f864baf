#include "fock/overlap_tables.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/core_count.h"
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
  // The grid points are accumulated by repeated addition, so they are found
  // one after another; the entries then depend on their own point only and
  // are filled on the idle cores, within what OMP_NUM_THREADS allows (a
  // short run otherwise spends much of its time here).
  const double step = (PMAX - PMIN) / HASH_S;
  std::vector<double> points(HASH_S);
  double p = step / 2.0;
  for (int i = 0; i < HASH_S; ++i) {
    points[static_cast<std::size_t>(i)] = p;
    p += step;
  }
  const double hc_tw = first_second_tw(kHydrogenCarbonT);
  const int threads = std::max(1, std::min(omp_get_max_threads(), clib::idle_cores()));
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int i = 0; i < HASH_S; ++i) {
    const double q = points[static_cast<std::size_t>(i)];
    _1S1S[i] = first_first_equal(q);
    _2S2S[i] = (1.0 + q + 4.0 * std::pow(q, 2) / 9.0 + std::pow(q, 3) / 9.0 +
                std::pow(q, 4) / 45.0) *
               std::exp(-q);
    PairOverlaps cc;
    second_second_equal(q, cc);
    _2S2Sig[i] = cc.sp;
    _2Sig2Sig[i] = cc.sigma;
    _2Pi2Pi[i] = cc.pi;
    first_second(q, kHydrogenCarbonT, hc_tw, _1S2S_hc[i], _1S2Sig_hc[i]);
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
