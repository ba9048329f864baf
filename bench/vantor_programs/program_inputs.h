// The inputs of the program benchmark, written into a directory: each is
// built so that one step of the run outweighs the rest.
#pragma once

#include <string>
#include <vector>

namespace vantor_programs_bench {

// Vantor's one-electron integrals: 60 carbon atoms with long contractions
// (s and p of six primitives, d of three: 10 AOs each) at random places in
// a box, no moments, so that the spin-orbit integrals (every atom a centre)
// outweigh writing the matrices.
void write_one_electron_case(const std::string& dir);

// vantor_twostate's two-electron step: four neighbouring CH of one ring of
// the two-electron benchmark's stacked benzene, in its basis (carbon
// 6-31G*, hydrogen 6-31G; 68 Cartesian AOs: the whole ring's 102 take 13 s
// a run on one thread), singlet and triplet from made-up orbitals (the same
// set for both states, so that the states differ in their occupations
// alone). Returns the program's arguments.
std::vector<std::string> write_two_electron_case(const std::string& dir);

}  // namespace vantor_programs_bench
