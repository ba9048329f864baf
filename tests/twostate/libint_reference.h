// AO overlap and dipole matrices of the basis in the state records,
// computed by libint2 (an integral library independent of this program)
// and brought to this program's AOs: Cartesian components in its order,
// each AO normalised by itself. Reads coord, expo and the contraction
// coefficients as read from the basis file (call before norgtf).
#pragma once

#include "twostate/mo_matrix.h"

namespace twostate_test {

struct ReferenceIntegrals {
  twostate::MoMatrix s, x, y, z;  // overlap, dipole about the origin
};

ReferenceIntegrals libint_reference();

}  // namespace twostate_test
