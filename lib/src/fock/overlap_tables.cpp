#include "fock/overlap_tables.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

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

std::atomic<bool> overlap_block_built[kTableBlocks];

namespace {

std::mutex& build_mutex() {
  static std::mutex m;
  return m;
}

// The grid points, accumulated by repeated addition, so found one after
// another (once, before the first block).
const std::vector<double>& grid_points() {
  static const std::vector<double> points = [] {
    const double step = (PMAX - PMIN) / HASH_S;
    std::vector<double> v(HASH_S);
    double p = step / 2.0;
    for (int i = 0; i < HASH_S; ++i) {
      v[static_cast<std::size_t>(i)] = p;
      p += step;
    }
    return v;
  }();
  return points;
}

// Entry i of the seven tables from its own grid point q.
void fill_entry(int i, double q, double hc_tw) {
  _1S1S[i] = first_first_equal(q);
  _2S2S[i] = (1.0 + q + 4.0 * std::pow(q, 2) / 9.0 + std::pow(q, 3) / 9.0 + std::pow(q, 4) / 45.0) *
             std::exp(-q);
  PairOverlaps cc;
  second_second_equal(q, cc);
  _2S2Sig[i] = cc.sp;
  _2Sig2Sig[i] = cc.sigma;
  _2Pi2Pi[i] = cc.pi;
  first_second(q, kHydrogenCarbonT, hc_tw, _1S2S_hc[i], _1S2Sig_hc[i]);
}

// Entries [first, last) but the zero entry at HASH_S, which stays zero.
void fill_entries(int first, int last) {
  const std::vector<double>& points = grid_points();
  const double hc_tw = first_second_tw(kHydrogenCarbonT);
  for (int i = first; i < std::min(last, HASH_S); ++i) fill_entry(i, points[static_cast<std::size_t>(i)], hc_tw);
}

}  // namespace

void lay_out_overlap_grid() { grid_points(); }

void build_overlap_block(int block) {
  std::lock_guard<std::mutex> lock(build_mutex());
  if (overlap_block_built[block].load(std::memory_order_relaxed)) return;
  fill_entries(block * kTableBlock, (block + 1) * kTableBlock);
  overlap_block_built[block].store(true, std::memory_order_release);
}

void build_overlap_tables() {
  std::lock_guard<std::mutex> lock(build_mutex());
  grid_points();
#pragma omp parallel for schedule(dynamic)
  for (int block = 0; block < kTableBlocks; ++block) {
    if (!overlap_block_built[block].load(std::memory_order_relaxed))
      fill_entries(block * kTableBlock, (block + 1) * kTableBlock);
  }
  for (std::atomic<bool>& built : overlap_block_built) built.store(true, std::memory_order_release);
}

}  // namespace slater
