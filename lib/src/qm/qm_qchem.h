// Reader of Q-Chem results. ParseChkFile reads a formatted checkpoint that
// carries the AO overlap: alpha-electron and basis-function counts, alpha
// orbital energies, alpha MO coefficients and the packed overlap triangle.
// ParseLogFile reads only counts from the main output.
//
// Every message is printed whatever `_verbose` holds; only the open failure
// of the checkpoint goes to standard error.
#pragma once

#include <string>

#include "qm/qm_base.h"

namespace qm {

namespace detail {
class LineReader;
class Voice;
}

class QChem : public QMBase {
 public:
  QChem();
  explicit QChem(bool verbose);

  // False when the output is missing, incomplete, cannot be opened a second
  // time for the scan, or holds a line without the layout it needs. Throws
  // std::runtime_error when the listed occupied orbitals disagree with the
  // alpha-electron count (energies printed so close that they merged).
  bool ParseLogFile(const std::string& name) override;
  // False when the checkpoint cannot be opened, an array ends early, a value
  // is not a number, or the coefficient block does not hold n x n values.
  // The HOMO is the alpha-electron count; a warning names both values when
  // the first sign change of the orbital energies disagrees with it.
  bool ParseChkFile(const std::string& name) override;

  // True when `name` opens and one of its lines says the run ended normally.
  bool CheckLogFile(const std::string& name);
  // Not available for Q-Chem: prints "ERROR: Not implemented!", returns false.
  bool ParseOrbFile(const std::string& name);

  bool _verbose;

  // How the reader speaks of `file`: every line whatever `_verbose` holds.
  detail::Voice voice(const std::string& file) const;

 private:
  void ReadEnergySection(detail::LineReader& in, const detail::Voice& voice);
};

}  // namespace qm
