// Inputs of the qev_overlap benchmark: molecule types and position files of
// random pairs (deterministic), written into a scratch directory.
#pragma once

#include <array>
#include <string>

namespace qev_bench {

struct Case {
  std::string name;         // "ethylene" or "36 atoms"
  std::string description;  // file names relative to the directory
  std::string pos1, pos2;
};

// The ethylene pair (INDO orbitals of the test data, HOMO and LUMO as
// transfer orbitals) and a pair of synthetic 36-atom molecules (24 C, 12 H,
// two transfer orbitals each); `records` pairs each, the second molecule
// 3.5 to 7 Angstrom from the first in a random direction, both randomly
// oriented.
Case write_ethylene_case(const std::string& dir, long records);
Case write_36_atom_case(const std::string& dir, long records);

}  // namespace qev_bench
