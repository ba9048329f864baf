// The program qev_overlap: transfer integrals of molecule pairs placed by two
// position files read in step, with the placed pairs as PDB records.
//
// Run writes, for record k of both files, the two placed molecules to
// "mol<postfix>_<pdb>" (serial numbers running on through the run) and
// keeps the first and the last transfer integral; after the last record it
// writes "VH<postfix>.dat" and "VL<postfix>.dat". Every failure is an
// exception that Application::Exec reports ("ERROR: ...", status 255): a
// position file that cannot be opened, is empty or holds a malformed or
// incomplete record, an output file that cannot be written, and the
// calculator's errors. No result file is left after a failure. Position
// files of different lengths end at the shorter one, with one warning line
// on standard error. The pairs are computed on OpenMP's default team (the
// cores the process may run on, or OMP_NUM_THREADS); the output does not
// depend on it.
#pragma once

#include <ostream>
#include <string>

#include "framework/application.h"

class QEVApplication : public Application {
 public:
  QEVApplication() = default;
  ~QEVApplication() override = default;

  std::string ProgramName() override { return "qev_overlap.exe"; }
  void HelpText(std::ostream&) override {}
  void Initialize() override;
  bool EvaluateOptions() override;
  void Run() override;

 private:
  std::string _mols;
  std::string _pos1;
  std::string _pos2;
  std::string _pdb;
  int _postfix = 0;
};
