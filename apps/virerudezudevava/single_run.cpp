/*
 * Computes both couplings of one dimer, then writes them out. The verbose lines come last, so a
 * failed write, which throws, leaves them unprinted.
 */
#include "single_run.h"

#include <cstdio>

#include "calc_j.h"
#include "result_files.h"

namespace vv {

void run_single(const RunSettings& s) {
  double hole = 0.0, electron = 0.0;
  calc_J(s.dimer_file, s.monomer1_file, s.monomer2_file, s.h1, s.l1, s.h2, s.l2, s.engine, &hole,
         &electron, s.extension, s.verbose);
  write_single_results(hole, electron);
  if (s.verbose) {
    std::printf("H= %10.3f meV\n", hole);
    std::printf("L= %10.3f meV\n", electron);
  }
}

}  // namespace vv
