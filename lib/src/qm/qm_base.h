// The common record of the quantum-chemistry readers and their abstract
// interface. Every reader (Gaussian, ORCA, Q-Chem) derives from QMBase, fills
// the fields below from the files it parses, and sets the presence flag of
// each item it stored. Fields are public: the dimer projection reads
// `_number_of_levels` directly; the getters hand out references.
//
// Units: MO energies in hartree, total and self energies in eV, coordinates
// in Angstrom.
//
// A record is filled and read by one thread; it keeps no static state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clib/matrix.h"

namespace qm {

struct QMAtom {
  std::string label;  // element label as the file gives it
  double x = 0.0;     // position in Angstrom
  double y = 0.0;
  double z = 0.0;
  double charge = 0.0;
};

class QMBase {
 public:
  QMBase();
  virtual ~QMBase();
  // The record owns its atom records; copies would share or lose them.
  QMBase(const QMBase&) = delete;
  QMBase& operator=(const QMBase&) = delete;

  // Read the program's main output. Stores `name` in `_log_file_name`.
  // True when the file was read to its end; false when it is missing,
  // unreadable or incomplete (the reason is printed, the caller decides).
  virtual bool ParseLogFile(const std::string& name) = 0;
  // Read the orbital or checkpoint file. Stores `name` in `_chk_file_name`;
  // result as for ParseLogFile.
  virtual bool ParseChkFile(const std::string& name) = 0;

  // Counts to 0, flags to false, conversion constants restored; names,
  // title, vectors, matrices, energies and atoms keep their contents.
  void init();

  std::string& getPackageName() { return _package_name; }
  void setPackageName(const std::string& name) { _package_name = name; }

  std::vector<int>& getAtomicNumbers() { return _atomic_numbers; }
  std::vector<double>& getAtomicCoordinates() { return _atomic_coordinates; }
  std::vector<double>& getAtomicWeights() { return _atomic_weights; }
  std::vector<double>& getMOOccupations() { return _mo_occupations; }
  clib::Matrix& getMOEnergies() { return _mo_energies; }
  clib::Matrix& getMOCoefficients() { return _mo_coefficients; }
  clib::Matrix& getAOOverlap() { return _ao_overlap; }

  // `_occupied_levels` when a reader has seen which levels are occupied;
  // otherwise prints "WARNING: HOMO index is not available" and returns 0.
  int getHOMO();

  bool hasQMAtoms() const { return _has_qm_atoms; }
  // The atom records in reading order; the pointers stay valid only while
  // this record exists.
  std::vector<QMAtom*> getQMAtoms() const;

  std::string _package_name;  // "gaussian", "orca" or "qchem"
  std::string _log_file_name;
  std::string _orb_file_name;
  std::string _chk_file_name;

  std::vector<int> _atomic_numbers;
  std::vector<double> _atomic_coordinates;  // x, y, z per atom, Angstrom
  std::vector<double> _atomic_weights;
  std::vector<double> _mo_occupations;

  clib::Matrix _mo_energies;      // 1 x levels, hartree
  clib::Matrix _mo_coefficients;  // (AO a, MO i), 1-based
  clib::Matrix _ao_overlap;       // (AO a, AO b), symmetric

  double _qm_energy = 0.0;    // eV; meaningful only with _has_qm_energy
  double _self_energy = 0.0;  // eV; meaningful only with _has_self_energy

  std::uint64_t _number_of_levels = 0;
  std::uint64_t _orb_basis_set_size = 0;
  std::string _title;
  std::int64_t _number_of_atoms = 0;
  int _alpha_electrons = 0;
  int _basis_set_size = 0;
  int _occupied_levels = 0;  // also the 1-based HOMO index
  int _unoccupied_levels = 0;

  bool _has_alpha_electrons = false;
  bool _has_basis_set_size = false;
  bool _has_occupied_levels = false;
  bool _has_unoccupied_levels = false;
  bool _has_mo_energies = false;
  bool _has_mo_coefficients = false;
  bool _has_ao_overlap = false;
  bool _has_homo = false;
  bool _has_qm_atoms = false;
  bool _has_qm_energy = false;
  bool _has_self_energy = false;
  bool _has_number_of_atoms = false;
  bool _has_title = false;
  bool _has_atomic_numbers = false;
  bool _has_atomic_coordinates = false;
  bool _has_atomic_weights = false;

  // Owned atom records, destroyed with the record.
  std::vector<std::unique_ptr<QMAtom>> _qm_atoms;

  static constexpr double kBohrToAngstrom = 0.52917721092;
  static constexpr double kHartreeToEv = 27.21138386;
  double _bohr_to_angstrom = kBohrToAngstrom;
  double _hartree_to_ev = kHartreeToEv;

 protected:
  // What every parse operation does first: the four counts back to 0, their
  // flags left as they are.
  void zero_counts();
  // The start of every ParseLogFile and ParseChkFile: the counts to 0,
  // `name` stored.
  void begin_log_file(const std::string& name) {
    zero_counts();
    _log_file_name = name;
  }
  void begin_chk_file(const std::string& name) {
    zero_counts();
    _chk_file_name = name;
  }
};

}  // namespace qm
