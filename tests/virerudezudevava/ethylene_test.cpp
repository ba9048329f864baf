// The ethylene dimer end to end through the executable: the reference
// couplings 395.922 / 523.164 meV through each engine's files.
#include <gtest/gtest.h>

#include "fchk_layout.h"
#include "gaussian_log_layout.h"
#include "ethylene_files.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::read_file;
using tavro_test::TempDir;
using vv_fixture::Layout;

TEST(VvEthylene, ReferenceCouplingsThroughEveryEngine) {
  struct Case {
    Layout layout;
    std::vector<std::string> engine_options;
  };
  const Case cases[] = {
      {Layout::kGaussian, {}}, {Layout::kOrca, {"-orca"}}, {Layout::kQChem, {"-qchem"}}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto names = vv_test::write_ethylene(dir.path(), c.layout);
    std::vector<std::string> args = c.engine_options;
    for (const std::string& a : {std::string("-inp"), names.dimer, names.monomer1, names.monomer2})
      args.push_back(a);
    const tavro_test::RunResult r = tavro_test::run_program(TAVRO_EXE, args, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_file(dir.file("VH-one.inf")), vv_test::kEthyleneHole);
    EXPECT_EQ(read_file(dir.file("VL-one.inf")), vv_test::kEthyleneElectron);
    if (c.layout == Layout::kGaussian) {
      // The Gaussian readers print nothing unless asked to.
      EXPECT_EQ(r.out,
                "*** Perform Virerudezudevava Calculation...\n"
                "  Write data file VH-one.inf\n"
                "  Write data file VL-one.inf\n");
      EXPECT_EQ(r.err, "");
    }
  }
}

// The bundled example is the same data: its logs are what the fixture
// writer makes of the checkpoints, which are copied unchanged.
TEST(VvEthylene, BundledExampleIsTheReferenceData) {
  TempDir dir;
  const std::string example = std::string(TAVRO_SOURCE_DIR) + "/examples/ethylene/";
  for (const char* part : {"dimer", "mon1", "mon2"}) {
    const std::string source = vv_test::ethylene_checkpoint(part);
    qm_layouts::write_gaussian_log(dir.file("x.log"), qm_layouts::read_fchk_with_overlap(source));
    EXPECT_EQ(read_file(example + part + ".log"), read_file(dir.file("x.log"))) << part;
    EXPECT_EQ(read_file(example + part + ".fchk"), read_file(source)) << part;
  }
}

}  // namespace
