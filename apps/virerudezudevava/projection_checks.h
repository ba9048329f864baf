// What must hold for any sound dimer and monomers, whatever the basis
// convention, checked before and after the projection: an overlap that is
// no overlap, or orbitals that do not belong to it, would otherwise give a
// plausible-looking coupling.
#pragma once

#include <string>

namespace vv {

// The norm a^T S a of a monomer orbital placed in the dimer's basis, S the
// dimer's AO overlap (n x n rows): 1 for a sound calculation, within the
// printed digits.
inline constexpr double kNormTolerance = 1e-2;

// a^T S b, S n x n rows, summed row by row: the value both checks test.
double overlap_in(int n, const double* a, const double* b, double* const* S);

// The files the projection's inputs were read from, which every refusal
// names: the one that holds the fault is among them, and which file holds
// what depends on the engine (a Gaussian overlap is in the log, a Q-Chem one
// in the checkpoint).
struct ProjectionFiles {
  std::string overlap;          // the dimer's AO overlap
  std::string dimer_orbitals;   // the dimer's MO coefficients (its Fock matrix)
  std::string monomer_orbitals[2];
};

// Refuses (RunFailure) an orbital whose norm in S (overlap_in of it with
// itself) is not 1 within kNormTolerance. `orbital` names it ("HOMO of
// monomer 1"), `monomer` the monomer (0 or 1).
void check_orbital_norm(double norm, const char* orbital, int monomer, const ProjectionFiles& files);

// Refuses a pair whose overlap S_ab = a^T S b is not below 1 in size (the
// coupling divides by 1 - S_ab^2). `pair` names it ("HOMO", "LUMO").
void check_pair_overlap(double s_ab, const char* pair, const ProjectionFiles& files);

// Refuses a coupling that is not finite, before any result file is written.
void check_coupling(double coupling, const char* pair, const ProjectionFiles& files);

}  // namespace vv
