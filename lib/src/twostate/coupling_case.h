// The coupling case of a two-state run and the steps that follow the
// corresponding orbitals.
//
// `couple_determinants(ca1, cb1, ca2, cb2)` chooses the case from isdisc,
// lamaj1 and lamaj2, writes the case block (spin and orbital
// discoincidence, the coupling determinants) and runs the one-electron
// coupling and the PMAT records for it:
//   isdisc 0, equal flags:     same spin, disczero + bldpfs0  (0 / 1)
//   isdisc 0, lamaj2 only:     spin flip, X = alpha           (1 / 1)
//   isdisc 0, lamaj1 only:     spin flip, X = beta            (1 / 1)
//   isdisc 2, both true:       spin flip, X = alpha           (1 / 0)
//   isdisc 2, both false:      spin flip, X = beta            (1 / 0)
//   isdisc 2, flags differ:    block only (refused by `errors`)
//   any other isdisc:          nothing.
//
// `two_electron_route()` is the two-electron step that belongs to the
// settings; `run_two_electron(route)` is where that step runs (a build
// without it leaves soc2au and soc2cm at zero, as under ONE).
//
// `apply_determinant_sign()` multiplies the one- and two-electron
// components by `determinant_sign()`: the couplings between the
// determinants as read, whatever signs the corresponding-orbital
// transformations had.
#pragma once

#include "twostate/mo_matrix.h"

namespace twostate {

enum class TwoElectronRoute { none, same_spin, spin_flip };

void couple_determinants(const MoMatrix& ca1, const MoMatrix& cb1, const MoMatrix& ca2, const MoMatrix& cb2);
TwoElectronRoute two_electron_route();
void run_two_electron(TwoElectronRoute route);
void apply_determinant_sign();

}  // namespace twostate
