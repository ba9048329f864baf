// Atomic numbers and spin-orbit charges of the geometry's atoms.
//
// The element table holds the symbols "H " (Z = 1) to "U " (Z = 92) as
// two-character texts; symbols compare after upper-casing (cl, CL, Cl all
// give chlorine).
//
// `atomdata(iat, line)` sets zatom(iat) and qsoc(iat): factor x Z in charge
// mode "ATOM", sozeff(Z) in "ZEFF". An unknown symbol stops the run,
// naming the input file and its record `line`.
//
// `sozeff(z, where)`: the effective spin-orbit charge of the built-in
// formula; an atomic number outside it stops the run, `where` (the atom's
// record) added to the message.
#pragma once

#include <string_view>

namespace vantor {

inline constexpr int kElementCount = 92;

// Atomic number of a symbol (first two characters, case-insensitive), or 0.
int atomic_number(const char symbol[2]);

void atomdata(int iat, int line);
double sozeff(int z, std::string_view where = "");

}  // namespace vantor
