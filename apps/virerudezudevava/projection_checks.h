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

// Refuses (RunFailure) an orbital whose norm in S (overlap_in of it with
// itself) is not 1 within kNormTolerance. `orbital` names it ("HOMO of
// monomer 1"), `dimer` the dimer's file, `monomer` the monomer's.
void check_orbital_norm(double norm, const char* orbital, const std::string& monomer,
                        const std::string& dimer);

// Refuses a pair whose overlap S_ab = a^T S b is not below 1 in size (the
// coupling divides by 1 - S_ab^2). `pair` names it ("HOMO", "LUMO").
void check_pair_overlap(double s_ab, const char* pair, const std::string& dimer);

// Refuses a coupling that is not finite, before any result file is written.
void check_coupling(double coupling, const char* pair, const std::string& dimer);

}  // namespace vv
