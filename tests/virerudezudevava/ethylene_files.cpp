/*
 * Turns the stored ethylene checkpoints into a complete set of input files for one engine. Each of
 * the three calculations is parsed once; its numbers are then written out as a log or ORCA files,
 * while checkpoints are copied byte for byte. The returned names are in the order dimer, monomer
 * 1, monomer 2.
 */
#include "ethylene_files.h"

#include "fchk_layout.h"
#include "gaussian_log_layout.h"
#include "orca_layout.h"
#include "run_capture.h"

namespace vv_test {

std::string ethylene_checkpoint(const std::string& which) {
  return std::string(TAVRO_TEST_DATA_DIR) + "/ethylene-dimer/with-overlap/cofacial_" + which +
         ".fchk";
}

vv_fixture::TripleNames write_ethylene(const std::string& dir, vv_fixture::Layout layout,
                                       const std::string& prefix, bool relative) {
  std::string names[3];
  const char* parts[3] = {"dimer", "mon1", "mon2"};
  for (int i = 0; i < 3; ++i) {
    const std::string source = ethylene_checkpoint(parts[i]);
    const std::string stem = prefix + parts[i];
    const std::string base = dir + "/" + stem;
    const qm_layouts::Calculation c = qm_layouts::read_fchk_with_overlap(source);
    std::string given = stem;
    switch (layout) {
      case vv_fixture::Layout::kGaussian:
        qm_layouts::write_gaussian_log(base + ".log", c);
        tavro_test::write_file(base + ".fchk", tavro_test::read_file(source));
        given += ".log";
        break;
      case vv_fixture::Layout::kOrca:
        qm_layouts::write_orca_output(base + ".out", c);
        qm_layouts::write_molekel(base + ".mkl", c);
        given += ".out";
        break;
      case vv_fixture::Layout::kQChem:
        tavro_test::write_file(base + ".fchk", tavro_test::read_file(source));
        // No such output file is written: Q-Chem runs take everything from the checkpoint, and the
        // name only supplies the stem.
        given += ".out";
        break;
    }
    names[i] = relative ? given : dir + "/" + given;
  }
  return {names[0], names[1], names[2]};
}

}  // namespace vv_test
