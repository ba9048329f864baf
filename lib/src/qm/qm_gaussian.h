// Reader of Gaussian results: the main output (log), the formatted
// checkpoint (".fchk") and the punch orbital file.
//
// Progress lines are printed only when `_verbose` is set; failures are
// reported whatever it holds.
//
// ParseLogFile can end in two ways besides its result:
//  - it THROWS std::runtime_error with "Gaussian Log file has energy fields
//    merged" when the occupied levels of the first orbital-energy listing
//    disagree with the alpha-electron count (two printed energies ran
//    together), and with "ERROR No energy in archive" when an archive entry
//    has no "HF" key. Nothing in the reader catches them: the caller must,
//    and end the run with its error header, the message and status 1;
//  - it THROWS qm::InvalidNumber (qm_invalid_number.h) when one of the four
//    single values (alpha electrons, basis functions, self energy, atom
//    count) is not a number; its what() is the "Invalid argument: ..." line
//    that the caller prints on standard error before ending with status 1.
// No reader ends the process: a matrix index or size taken from the file
// that lies outside the matrix is a layout fault (message, false).
#pragma once

#include <string>

#include "qm/qm_base.h"
#include "qm/qm_invalid_number.h"

namespace qm {

namespace detail {
class Voice;
}

class Gaussian : public QMBase {
 public:
  Gaussian();
  explicit Gaussian(bool verbose);
  ~Gaussian() override;

  // Reads a Gaussian log: electron and basis counts, the HOMO from the first
  // orbital-energy listing, the "Alpha MOs:" block (MO energies and
  // coefficients, `_number_of_levels`), the AO overlap printout, the archive
  // entry (atoms, total energy), the charges' self energy, the atom count and
  // the atomic masses. False when the file is missing or incomplete (no
  // normal-termination line at its end), or when a block does not have its
  // layout (a value that is not a number, more values than columns, the file
  // ending inside a block); the reason is printed.
  bool ParseLogFile(const std::string& name) override;

  // Reads a formatted checkpoint: title, atoms, electron and basis counts,
  // alpha orbital energies and MO coefficients. `_occupied_levels` is the
  // alpha-electron count but `_has_homo` stays unset. False when the file
  // cannot be opened, an array ends with the file, a count or value is not a
  // number, or the coefficient block does not hold n x n values.
  bool ParseChkFile(const std::string& name) override;

  // True when `name` opens and its last non-blank line contains
  // "Normal termination of Gaussian" (carriage returns count as blank).
  bool CheckLogFile(const std::string& name);

  // Reads a punch orbital file (format line, then per orbital a header with
  // its number and energy and fixed-width coefficients): MO energies and
  // coefficients. False when the file cannot be opened or is malformed.
  bool ParseOrbFile(const std::string& name);

  bool _verbose;

  // How the reader speaks of `file`: progress lines only when `_verbose` is
  // set, faults always.
  detail::Voice voice(const std::string& file) const;

  // Which values of a log's two large blocks ParseLogFile converts and
  // stores: by default both. A caller that uses neither the MO coefficients
  // nor the overlap of a log may skip them (the dimer projection takes the
  // coefficients from the checkpoint, and from a monomer's log only n and
  // the HOMO). A skipped block is still walked as it is read otherwise: the
  // MO block's index and energy lines are read, the MO energies and
  // `_number_of_levels` set, and its coefficient lines only counted; the
  // overlap's index lines and row numbers are read and checked. The skipped
  // matrix is left as it is and its flag unset; its values are neither
  // converted nor checked.
  struct LogValues {
    bool mo_coefficients = true;
    bool overlap = true;
  };
  LogValues _log_values;
};

}  // namespace qm
