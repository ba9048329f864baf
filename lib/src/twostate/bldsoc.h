// The entry of the two-state component and its driver.
//
// `bldsoc()` runs `iniocc` and `kssoc` once. Preconditions (the caller's):
// the main sequence has run through the multipole step with the scratch
// store still open; icharge was set before the electron count, mult1,
// mult2, lamaj1, lamaj2 and isdisc are set and `chkmult` and `errors` have
// passed; the MO files are connected to units 4 (state I) and 5 (state
// II), units 7, 9, 10 to the listing and overlap files; under ALT unit 1
// stands after the geometry.
//
// `kssoc()` reads the four MO sets (ca1, cb1 of state I, ca2, cb2 of state
// II: under UKS lamaj puts a file's alpha orbitals into the alpha or the
// beta slot, under RKS the beta slots are copies), applies the ALT column
// exchanges, writes the electron counts and moments, turns both spin pairs
// into corresponding orbitals ("ZERO" records 5 and 6) and, unless NOB,
// repeats counts and moments; then the HOMO block, the overlap tables and
// the total-time line. `determinant_sign()` (biorthogonal.h) then holds
// the sign the couplings are to be multiplied by.
//
// `altmos(ca, cb, state, n)`: under ALT, reads the pair lists of one state
// from unit 1 and exchanges MO columns in order; a pair outside 1..n stops
// with a message naming the input line.
#pragma once

#include <string_view>

#include "twostate/mo_matrix.h"

namespace twostate {

void bldsoc();
void kssoc();
void altmos(MoMatrix& ca, MoMatrix& cb, std::string_view state, int n);

}  // namespace twostate
