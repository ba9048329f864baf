// The couplings of one dimer and its two monomers by projection of the
// monomers' frontier orbitals onto the dimer's Fock matrix.
#pragma once

#include <string>

namespace vv {

// Fills *J_H (HOMO-HOMO, hole) and *J_L (LUMO-LUMO, electron), in meV.
// h1, l1 shift monomer 1's HOMO and LUMO indices, h2, l2 monomer 2's.
// `extension` names each calculation's orbital file (see orbital_file_name).
// Every failure is a RunFailure, thrown before either slot is written, so
// that calls on worker threads can report on the main thread.
void calc_J(std::string dimer, std::string monomer1, std::string monomer2, int h1, int l1, int h2,
            int l2, int engine, double* J_H, double* J_L, std::string extension, bool verbose);

}  // namespace vv
