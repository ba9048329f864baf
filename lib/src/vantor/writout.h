// The geometry and basis report: charge, multiplicities and electron count;
// the geometry in Angstrom and in bohr with Z and the spin-orbit charge;
// atom, shell, primitive and AO counts; and the basis atom by atom (one
// line per shell: atom, L, primitives, Cartesian AOs; one per primitive:
// scaled exponent and coefficient). Runs before `norgtf`, so coefficients
// appear as read.
#pragma once

namespace vantor {

void writout();

}  // namespace vantor
