// The pairs of a qev_overlap run: record k of both position files placed,
// written as PDB records and coupled, for every k until the shorter file
// ends.
//
// The records are computed in parallel chunks while one thread reads the
// next chunk's records and writes the previous chunk's output, strictly in
// record order; each thread keeps working sets of its own. What a run
// writes (standard output, PDB records, the couplings and the warning of
// files of different lengths) is the same for any number of threads, and
// so is its first failure: the one a loop over the records in turn would
// meet first, after the output such a loop would have written before it
// (for record k: reading A, reading B, the verbose input, the type names,
// placing A and writing its records, placing B and writing its records,
// the integrals and their verbose block).
#pragma once

#include <vector>

class JCalc;
class PositionFile;
class pdb_file;

struct PairCouplings {
  std::vector<double> first;  // of the first transfer orbitals, per pair (eV)
  std::vector<double> last;   // of the last
};

// Runs every pair on `threads` threads (at least 1). Failures are
// exceptions: a malformed or incomplete record, a file without any record,
// an unknown type name, the placement's and the calculator's errors and a
// PDB file that cannot be written.
PairCouplings run_pairs(const JCalc& jcalc, PositionFile& file_a, PositionFile& file_b, pdb_file& pdb,
                        bool verbose, int threads);
