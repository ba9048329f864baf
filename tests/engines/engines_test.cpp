// The three engines of tavro_virerudezudevava through the executable: one
// dimer whose couplings are known in closed form gives the same result files
// under each, and input an engine cannot use ends the run without any.
// (The ethylene reference couplings through every engine are run with the
// program's own tests.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_capture.h"
#include "site_model.h"
#include "temp_dir.h"
#include "triple_files.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::run_program;
using tavro_test::RunResult;
using tavro_test::TempDir;
using vv_fixture::Layout;

RunResult run(const TempDir& dir, const char* engine, const vv_fixture::TripleNames& names) {
  std::vector<std::string> args;
  if (*engine) args.push_back(engine);
  for (const std::string& a : {std::string("-inp"), names.dimer, names.monomer1, names.monomer2})
    args.push_back(a);
  return run_program(TAVRO_EXE, args, dir.path());
}

std::string mev_line(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%10.3f meV\n", v);
  return buffer;
}

TEST(AllEngines, ClosedFormDimerGivesIdenticalResultFiles) {
  // Per site, the coupling is half the splitting of its two dimer orbitals,
  // whatever the overlap; site 0 holds the HOMOs, site 1 the LUMOs.
  const std::vector<vv_fixture::Site> sites = {{-0.30, -0.010, 0.10}, {0.10, -0.004, 0.05},
                                               {0.25, 0.002, 0.02}};
  const vv_fixture::ModelDimer model = vv_fixture::make_site_dimer(sites, 1);
  // (beta - alpha s) / (1 - s^2) x 27211.4 meV: 0.02 / 0.99 and -0.009 / 0.9975 hartree.
  const std::string hole = "   549.725 meV\n";
  const std::string electron = "  -245.516 meV\n";
  ASSERT_EQ(mev_line(vv_fixture::half_splitting_mev(sites[0])), hole);

  struct Engine {
    const char* option;
    Layout layout;
  };
  for (const Engine& engine : {Engine{"", Layout::kGaussian}, Engine{"-orca", Layout::kOrca},
                               Engine{"-qchem", Layout::kQChem}}) {
    SCOPED_TRACE(std::string("engine ") + engine.option);
    TempDir dir;
    const RunResult r =
        run(dir, engine.option, vv_fixture::write_triple(dir.path(), model, engine.layout));
    ASSERT_TRUE(r.exited && r.status == 0) << r.out << r.err;
    EXPECT_EQ(read_file(dir.file("VH-one.inf")), hole);
    EXPECT_EQ(read_file(dir.file("VL-one.inf")), electron);
  }
}

TEST(OrcaAndQChemEngines, UnusableInputEndsWithStatusOneAndNoResult) {
  const std::string orca5 = TAVRO_TEST_DATA_DIR "/qm/orca5/dvb_sp.out";
  const vv_fixture::ModelDimer model =
      vv_fixture::make_site_dimer({{-0.3, -0.01, 0.1}, {0.1, -0.01, 0.1}}, 1);
  struct Case {
    const char* name;
    const char* engine;
    Layout layout;
    const char* remove;  // file of the written triple to delete, or nullptr
    std::string message;
  };
  const Case cases[] = {
      {"real ORCA 5 output", "-orca", Layout::kOrca, nullptr,
       "ERROR: " + orca5 + ": no \"# of contracted basis functions\" line"},
      {"missing Molekel file", "-orca", Layout::kOrca, "mon2.mkl", "mon2.mkl"},
      {"missing checkpoint", "-qchem", Layout::kQChem, "mon1.fchk",
       "ERROR: Failed to open chk file "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    vv_fixture::TripleNames names = vv_fixture::write_triple(dir.path(), model, k.layout);
    if (k.remove) std::remove(dir.file(k.remove).c_str());
    if (!k.remove) names.dimer = orca5;
    const RunResult r = run(dir, k.engine, names);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(k.message), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("\nERROR  transport : tavro_virerudezudevava : line "), std::string::npos)
        << r.out;
    EXPECT_FALSE(file_exists(dir.file("VH-one.inf")));
    EXPECT_FALSE(file_exists(dir.file("VL-one.inf")));
  }
}

}  // namespace
