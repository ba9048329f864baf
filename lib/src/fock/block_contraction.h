// Contraction of the Fock block with orbital pairs: J = sum over j < nA and
// k < nB of cA[j] F[j][k] cB[k], in one running total over the block in
// row-major order, each term formed as (cA[j] F[j][k]) cB[k].
//
// Up to kLanes pairs are contracted side by side in one pass over the block,
// each in its own lane with exactly the operations of its one-pair sum: the
// running totals are chains of dependent additions, and several chains share
// the time one of them takes. The coefficients of the pairs are gathered lane
// by lane once per pass. One object serves one thread at a time.
#pragma once

#include <vector>

namespace fock_block {

constexpr int kLanes = 4;

class Contraction {
 public:
  // Sizes the gathering buffers for a block of nA x nB.
  void bind(int nA, int nB);
  // J[l] for the n <= kLanes pairs (a[l], b[l]) of coefficient rows.
  void contract(const double* block, const double* const* a, const double* const* b, int n,
                double* J);

 private:
  int _nA = 0;
  int _nB = 0;
  std::vector<double> _a;  // _a[j * kLanes + l] = a[l][j]; 0 for unused lanes
  std::vector<double> _b;
};

}  // namespace fock_block
