// How the Fock block of two bound molecules is built. At binding, the atoms
// of each molecule are grouped by element (molecule order within a group),
// each with its first function in the block, and each pair of element groups
// gets its pair rule (fock/slater_pair.h), exponent sum and beta: everything
// that depends on the two elements alone is found once. A build then walks
// the group pairs, each with the one code path of its kind, and writes every
// element of the block from the molecules' current positions.
//
// The elements are those of the one-pair operations (slater::pair_overlaps,
// slater::place_pair) bit for bit: the same operations in the same order.
// One object serves one thread at a time (build refreshes its position
// copies).
#pragma once

#include <cstddef>
#include <vector>

#include "fock/slater_pair.h"

class mol_and_orb;

namespace fock_block {

// The atoms of one molecule in group order.
struct Side {
  std::vector<int> label;  // per group: the element label
  std::vector<int> begin;  // per group, and one past the last: its first atom below
  std::vector<int> atom;   // the atom's index in the molecule
  std::vector<int> first;  // its first function: row (A) or column (B) of the block
  std::vector<double> x, y, z;  // positions (bohr), copied by each build
};

// One atom of A against the atoms of one group of B, in the group's order.
struct Geometry {
  std::vector<double> dx, dy, dz;  // direction cosines of b - a
  std::vector<double> p;           // (mu_a + mu_b) R / 2
  std::vector<int> P;              // p's table index, for the table kinds
};

struct GroupPair {
  slater::PairRule rule;
  double mu_sum = 0.0;  // mu_b + mu_a, bohr^-1
  double beta = 0.0;    // (beta_b + beta_a) / 2, eV
};

class BlockLayout {
 public:
  // mu and beta indexed by label; every label of A and B must have both.
  BlockLayout(const mol_and_orb& A, const mol_and_orb& B, const std::vector<double>& mu,
              const std::vector<double>& beta);

  // Writes every element of the row-major block of nA x nB doubles. Throws
  // std::runtime_error, naming the first such pair in molecule order, when
  // an atom of A and an atom of B are at the same position.
  void build(const mol_and_orb& A, const mol_and_orb& B, double* block);

  // True when the molecules still have the atoms (count and elements) the
  // layout was made for.
  bool matches(const mol_and_orb& A, const mol_and_orb& B) const;

 private:
  Side _a, _b;
  Geometry _geometry;  // scratch of a build
  std::vector<GroupPair> _pairs;  // group of A * groups of B + group of B
  std::size_t _nB = 0;
};

}  // namespace fock_block
