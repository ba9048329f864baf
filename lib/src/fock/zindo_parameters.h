// Semi-empirical parameters of the inter-molecular Fock block, one row per
// element index (atomic number minus one, hydrogen 0 to argon 17).
//
// Mu_zindo_s is the Slater exponent (bohr^-1) shared by an element's valence
// s and p orbitals, Beta_zindo_s its resonance parameter (eV). A 0.0 in
// either table means the element has no parameters; the Fock block refuses
// such atoms. There is no row for element index 18 or above.
#pragma once

#include <cstddef>

constexpr std::size_t kZindoElements = 18;

extern const double Mu_zindo_s[kZindoElements];
extern const double Beta_zindo_s[kZindoElements];
