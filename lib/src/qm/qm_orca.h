// Reader of ORCA results. ParseLogFile reads the main output: the electron
// and basis-function counts, the orbital-energy tables with their
// occupations, and the AO overlap matrix. ParseChkFile reads the Molekel
// file (".mkl") of the same calculation: occupations, MO energies and MO
// coefficients.
//
// Every message is printed whatever `_verbose` holds; only the open failure
// of the Molekel file goes to standard error.
#pragma once

#include <string>

#include "qm/qm_base.h"

namespace qm {

namespace detail {
class LineReader;
class Voice;
}

class Orca : public QMBase {
 public:
  Orca();
  explicit Orca(bool verbose);

  // False when the output is missing, has no normal-termination line, cannot
  // be opened a second time for the scan, holds a line that does not have
  // the layout it needs, or lacks the "# of contracted basis functions" line
  // (ORCA 5 and later print the count differently; those layouts are not
  // read). The reason is printed.
  bool ParseLogFile(const std::string& name) override;
  // False when the Molekel file cannot be opened or is malformed.
  bool ParseChkFile(const std::string& name) override;

  // True when `name` opens and one of its lines says the run ended normally.
  bool CheckLogFile(const std::string& name);
  // Not available for ORCA: prints "ERROR: Not implemented!", returns false.
  bool ParseOrbFile(const std::string& name);

  bool _verbose;

  // How the reader speaks of `file`: every line whatever `_verbose` holds.
  detail::Voice voice(const std::string& file) const;

 private:
  bool ReadEnergyTable(detail::LineReader& in, std::string& line, const detail::Voice& voice);
  bool ReadOverlap(detail::LineReader& in, std::string& line, const detail::Voice& voice);
  bool ReadMolekelOccupations(detail::LineReader& in, const detail::Voice& voice, bool* found);
  bool ReadMolekelCoefficients(detail::LineReader& in, const detail::Voice& voice);
};

}  // namespace qm
