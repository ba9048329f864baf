/*
 * Gives the run's shared state its storage and ends the process on a bad array index.
 */
#include "vantor/records.h"

#include <cstdio>
#include <cstdlib>

namespace vantor {

RMolecule rmolecule;
RMoleculeD rmoleculed;
IMolecule imolecule;
IMoleculeD imoleculed;
LMolecule lmolecule;
CMolecule cmolecule;
RMath rmath;
CFileIO cfileio;

// Aborts directly, without the cleanup fail does.
void farray_bounds_fault(int index, int lower, int upper) {
  std::fprintf(stderr, "Vantor: internal fault: index %d outside %d..%d\n", index, lower, upper);
  std::abort();
}

}  // namespace vantor
