#include "fock/overlap_tables.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "clib/core_count.h"
#include "clib/matrix.h"
#include "fock/slater_formulas.h"

namespace slater {

namespace {

// The seven tables in one zeroed block of the matrices' storage, which lies
// on huge pages where the system offers them: as 5.6 MB of static storage
// they cost a short run 1400 page faults on first touch.
double* table_storage() {
  static double* const block = [] {
    constexpr std::size_t count = 7 * static_cast<std::size_t>(HASH_S + 1);
    bool zero = false;
    auto* p = static_cast<double*>(clib::allocate_block(count * sizeof(double), alignof(double), &zero));
    if (!p) throw std::bad_alloc();
    if (!zero) std::fill(p, p + count, 0.0);
    return p;
  }();
  return block;
}

double* table(int k) { return table_storage() + static_cast<std::size_t>(k) * (HASH_S + 1); }

}  // namespace

double* const _1S1S = table(0);
double* const _2S2S = table(1);
double* const _2S2Sig = table(2);
double* const _2Sig2Sig = table(3);
double* const _2Pi2Pi = table(4);
double* const _1S2S_hc = table(5);
double* const _1S2Sig_hc = table(6);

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
