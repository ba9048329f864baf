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
// `errors` refuses, each with its message: isdisc = 2 with lamaj1 !=
// lamaj2; settings whose matrix elements the report cannot normalise
// (`report_normalisable`); multiplicities beyond its factorial table.
#pragma once

namespace twostate {

void chkmult();
void errors();

}  // namespace twostate
