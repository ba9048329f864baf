// Independent reference integrals for a fixture molecule, computed with
// libint2 over single raw primitives (coefficient 1, no normalisation
// embedded) and contracted and normalised here: every contracted Cartesian
// AO is scaled to unit self-overlap, as in Vantor.
//   overlap()     S, nao x nao column-major;
//   multipoles()  components 2..20 (x, y, z, xx, ..., zzz) about the origin,
//                 19 matrices one after the other;
//   spin_orbit()  H(i, j, c) = sum_n q_n eps_ckl <d_k chi_i | 1/|r - R_n| | d_l chi_j>,
//                 the integration-by-parts form of the spin-orbit integrals,
//                 with nuclear-attraction integrals of the differentiated
//                 functions (a point charge -1 at R_n, since libint2
//                 computes -q/r); 3 matrices x, y, z.
// AO order as Vantor's: shells in order, components lx descending, then ly.
#pragma once

#include <vector>

#include "basis_fixture.h"

namespace vantor_test {

class LibintOracle {
 public:
  explicit LibintOracle(const FixtureMolecule& m);
  ~LibintOracle();
  LibintOracle(const LibintOracle&) = delete;
  LibintOracle& operator=(const LibintOracle&) = delete;

  int nao() const;
  std::vector<double> overlap();
  std::vector<double> multipoles();
  std::vector<double> spin_orbit();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace vantor_test
