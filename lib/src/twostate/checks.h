// Validation of the two-state settings, run before the occupations are
// formed.
//
// `chkmult` tests, in order: both multiplicities positive; each reachable
// with nelec electrons (M - 1 <= N); parity (an even multiplicity needs an
// odd electron count and an odd one an even count); and that the larger
// spin set of each state, (N + M - 1)/2 orbitals, fits into the basis the
// MO files are given over (nsph for spherical input, nao for Cartesian).
// The first test that fails writes a blank record and its message on the
// report and stops.
//
// `errors` refuses isdisc = 2 with lamaj1 != lamaj2 unless mult1 = 1 or
// mult2 = 3, with its two-line message.
#pragma once

namespace twostate {

void chkmult();
void errors();

}  // namespace twostate
