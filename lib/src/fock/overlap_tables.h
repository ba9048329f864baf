// Process-wide look-up tables of the Slater overlaps that dominate organic
// pairs (H-H, H-C in both orders, C-C), over p = (mu_a + mu_b) R / 2.
//
// Grid: HASH_S intervals of width 0.01 over [PMIN, PMAX]; entry i holds the
// overlap at the interval's midpoint p_i = 0.005 + 0.01 i (p accumulated by
// repeated addition while building), entry HASH_S holds 0. A look-up takes
// the entry of the interval containing p, without interpolation; p = PMAX
// and beyond (an infinite p too) give the zero entry. Published couplings depend on this rule.
//
// The tables are process-wide storage (zero until built), filled block by
// block as look-ups first reach them (overlap_entry_ready): a run reads only
// the few per cent of the grid its distances span, and building all of it
// took a short run much of its time. build_overlap_tables fills every block
// at once. Built entries are only read, from any thread.
#pragma once

#include <atomic>

namespace slater {

constexpr int HASH_S = 100000;
constexpr double PMAX = 1000.0;
constexpr double PMIN = 0.0;

// t = (mu_H - mu_C) / (mu_H + mu_C) of hydrogen first and carbon second, the
// exponent ratio the two hydrogen-carbon tables were built at.
constexpr double kHydrogenCarbonT = -0.15044247787610618;

// Equal exponents.
extern double* const _1S1S;      // 1s - 1s
extern double* const _2S2S;      // 2s - 2s
extern double* const _2S2Sig;    // 2s - 2p sigma
extern double* const _2Sig2Sig;  // 2p sigma - 2p sigma
extern double* const _2Pi2Pi;    // 2p pi - 2p pi
// Hydrogen 1s (first atom) against carbon 2s / 2p sigma (second atom).
extern double* const _1S2S_hc;
extern double* const _1S2Sig_hc;

// Index of the table entry for p >= 0 (truncating conversion of the scaled
// position). The position is a template so that a vector of p values takes
// the same operations lane by lane.
template <class T>
inline T overlap_table_position(const T& p) {
  return (p - PMIN) / (PMAX - PMIN) * static_cast<double>(HASH_S);
}
// Any p outside [PMIN, PMAX], NaN included, takes the zero entry: no
// distance reads outside the tables.
inline int overlap_table_index_at(const double& p, const double& position) {
  return p >= PMIN && p <= PMAX ? static_cast<int>(position) : HASH_S;
}
inline int overlap_table_index(const double& p) {
  return overlap_table_index_at(p, overlap_table_position(p));
}

// Entries per block of the lazy build, and the blocks (the zero entry
// HASH_S lies in the last).
constexpr int kTableBlock = 512;
constexpr int kTableBlocks = HASH_S / kTableBlock + 1;

// Per block: its entries of all seven tables are built.
extern std::atomic<bool> overlap_block_built[kTableBlocks];

// Builds the entries of block `block` in all seven tables unless another
// thread has (thread-safe; the same values as build_overlap_tables).
void build_overlap_block(int block);

// Makes entry P (0 to HASH_S) of every table readable.
inline void overlap_entry_ready(int P) {
  const int block = P / kTableBlock;
  if (!overlap_block_built[block].load(std::memory_order_acquire)) build_overlap_block(block);
}

// Finds the grid points, which every block needs (thread-safe, once).
void lay_out_overlap_grid();

// Fills every block of the seven tables (on OpenMP's team); thread-safe.
void build_overlap_tables();

}  // namespace slater
