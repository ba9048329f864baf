/*
 * Interleaves the coefficient rows so that one load fetches the same function's coefficients for
 * two pairs, then sweeps the block once, advancing four totals held in two registers. The buffers
 * must already have been sized by bind for the block's dimensions.
 */
#include "fock/block_contraction.h"

#include "fock/double2.h"

namespace fock_block {
namespace {

static_assert(kLanes == 4, "the kernel holds the four running totals in two registers");

// Lanes from n on are zeroed without reading rows[l], so those pointers may be left unset, as
// Fock::contract does for a short last group.
void gather(const double* const* rows, int n, int length, std::vector<double>& out) {
  for (int j = 0; j < length; ++j)
    for (int l = 0; l < kLanes; ++l) out[j * kLanes + l] = l < n ? rows[l][j] : 0.0;
}

}  // namespace

void Contraction::bind(int nA, int nB) {
  _nA = nA;
  _nB = nB;
  _a.assign(static_cast<std::size_t>(nA) * kLanes, 0.0);
  _b.assign(static_cast<std::size_t>(nB) * kLanes, 0.0);
}

void Contraction::contract(const double* block, const double* const* a, const double* const* b,
                           int n, double* J) {
  gather(a, n, _nA, _a);
  gather(b, n, _nB, _b);
  double2 sum01 = {};  // +0.0, as the one-pair total starts
  double2 sum23 = {};
  const double* bk = _b.data();
  for (int j = 0; j < _nA; ++j) {
    double2 a01, a23;
    load(&_a[j * kLanes], a01);
    load(&_a[j * kLanes + 2], a23);
    const double* row = block + static_cast<std::size_t>(j) * _nB;
    for (int k = 0; k < _nB; ++k) {
      double2 b01, b23;
      load(bk + k * kLanes, b01);
      load(bk + k * kLanes + 2, b23);
      const double f = row[k];
      sum01 += (a01 * f) * b01;
      sum23 += (a23 * f) * b23;
    }
  }
  const double sum[kLanes] = {sum01[0], sum01[1], sum23[0], sum23[1]};
  // Unused lanes are computed but dropped, so J needs room for n values.
  for (int l = 0; l < n; ++l) J[l] = sum[l];
}

}  // namespace fock_block
