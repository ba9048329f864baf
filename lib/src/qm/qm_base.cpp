/*
 * Resets the shared record and gives access to its results. init() clears counts and flags, while
 * zero_counts() runs as each parse begins and leaves flags set by an earlier file standing.
 */
#include "qm/qm_base.h"

#include "qm/qm_voice.h"

namespace qm {

QMBase::QMBase() = default;

QMBase::~QMBase() = default;

// Stored atoms outlive this call: hasQMAtoms() turns false, yet getQMAtoms() still returns them.
void QMBase::init() {
  _number_of_levels = 0;
  _orb_basis_set_size = 0;
  _number_of_atoms = 0;
  _alpha_electrons = 0;
  _basis_set_size = 0;
  _occupied_levels = 0;
  _unoccupied_levels = 0;
  _has_alpha_electrons = false;
  _has_basis_set_size = false;
  _has_occupied_levels = false;
  _has_unoccupied_levels = false;
  _has_mo_energies = false;
  _has_mo_coefficients = false;
  _has_ao_overlap = false;
  _has_homo = false;
  _has_qm_atoms = false;
  _has_qm_energy = false;
  _has_self_energy = false;
  _has_number_of_atoms = false;
  _has_title = false;
  _has_atomic_numbers = false;
  _has_atomic_coordinates = false;
  _has_atomic_weights = false;
  _bohr_to_angstrom = kBohrToAngstrom;
  _hartree_to_ev = kHartreeToEv;
}

// Only _has_homo decides; a nonzero _occupied_levels without it still gives 0.
int QMBase::getHOMO() {
  if (_has_homo) return _occupied_levels;
  detail::Voice(detail::Progress::kAlways).fault("WARNING: HOMO index is not available");
  return 0;
}

std::vector<QMAtom*> QMBase::getQMAtoms() const {
  std::vector<QMAtom*> atoms;
  atoms.reserve(_qm_atoms.size());
  for (const auto& atom : _qm_atoms) atoms.push_back(atom.get());
  return atoms;
}

// _number_of_levels, _orb_basis_set_size and _number_of_atoms keep their values here, unlike in
// init().
void QMBase::zero_counts() {
  _alpha_electrons = 0;
  _basis_set_size = 0;
  _occupied_levels = 0;
  _unoccupied_levels = 0;
}

}  // namespace qm

