// Atom positions for the Vantor benchmarks: drawn one by one at random in
// a cube and kept when at least a given distance from every kept one; the
// same positions on every run for one seed.
#pragma once

#include <array>
#include <vector>

namespace vantor_bench {

// `count` positions in [0, edge)^3 bohr, pairwise more than `apart` bohr
// apart.
std::vector<std::array<double, 3>> scattered_atoms(std::size_t count, double edge, double apart, unsigned seed);

}  // namespace vantor_bench
