// The three engines of tavro_virerudezudevava on the same systems: the real
// ethylene dimer (Q-Chem checkpoints with overlap, and the same numbers
// written as ORCA output and Molekel files) and a dimer whose couplings are
// known in closed form, written for all three engines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calculation.h"
#include "run_capture.h"
#include "site_model.h"
#include "temp_dir.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::run_program;
using tavro_test::RunResult;
using tavro_test::TempDir;

const std::string kEthylene = TAVRO_TEST_DATA_DIR "/ethylene-dimer/with-overlap/";
const char* const kParts[] = {"cofacial_dimer", "cofacial_mon1", "cofacial_mon2"};

std::string mev_line(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%10.3f meV\n", v);
  return buffer;
}

// Runs a single-mode job in `dir` on the three given names.
RunResult run(const TempDir& dir, const std::string& engine, const std::vector<std::string>& names) {
  std::vector<std::string> args;
  if (!engine.empty()) args.push_back(engine);
  args.push_back("-inp");
  args.insert(args.end(), names.begin(), names.end());
  return run_program(TAVRO_EXE, args, dir.path());
}

void expect_couplings(const TempDir& dir, const RunResult& r, const std::string& hole,
                      const std::string& electron) {
  ASSERT_TRUE(r.exited && r.status == 0) << r.out << r.err;
  EXPECT_EQ(read_file(dir.file("VH-one.inf")), hole);
  EXPECT_EQ(read_file(dir.file("VL-one.inf")), electron);
}

TEST(QChemEngine, EthyleneCheckpointsGiveTheReferenceCouplings) {
  TempDir dir;
  // Only the derived ".fchk" names are opened: the given outputs do not exist.
  std::vector<std::string> names;
  for (const char* part : kParts) {
    names.push_back(kEthylene + part + ".out");
    ASSERT_FALSE(file_exists(names.back()));
  }
  const RunResult r = run(dir, "-qchem", names);
  expect_couplings(dir, r, "   395.922 meV\n", "   523.164 meV\n");
  EXPECT_EQ(r.out.find("Parsing Q-Chem Log File"), std::string::npos);
}

TEST(OrcaEngine, EthyleneWrittenAsOrcaFilesGivesTheReferenceCouplings) {
  TempDir dir;
  std::vector<std::string> names;
  for (const char* part : kParts) {
    const vv_fixture::Calculation c =
        vv_fixture::read_fchk_with_overlap(kEthylene + part + ".fchk");
    vv_fixture::write_orca_output(dir.file(std::string(part) + ".out"), c);
    // The energies of the output are the ones used: the Molekel file's are
    // scaled (a uniform shift would leave the couplings as they are), which
    // would scale the couplings if they were taken.
    std::vector<double> scaled(c.energies);
    for (double& e : scaled) e *= 1.1;
    vv_fixture::write_molekel(dir.file(std::string(part) + ".mkl"), c, scaled);
    names.push_back(dir.file(std::string(part) + ".out"));
  }
  const RunResult r = run(dir, "-orca", names);
  expect_couplings(dir, r, "   395.922 meV\n", "   523.164 meV\n");
}

TEST(AllEngines, ClosedFormDimerGivesIdenticalResultFiles) {
  // Half the splitting of each site's dimer orbitals, whatever the overlap.
  const std::vector<vv_fixture::Site> sites = {{-0.30, -0.010, 0.10}, {0.10, -0.004, 0.05},
                                               {0.25, 0.002, 0.02}};
  const vv_fixture::ModelDimer m = vv_fixture::make_site_dimer(sites, 1);
  const vv_fixture::Calculation* calcs[] = {&m.dimer, &m.monomer1, &m.monomer2};
  const std::string hole = mev_line(vv_fixture::half_splitting_mev(sites[0]));
  const std::string electron = mev_line(vv_fixture::half_splitting_mev(sites[1]));

  struct Engine {
    const char* option;
    void (*write)(const std::string& base, const vv_fixture::Calculation& c);
  };
  const Engine engines[] = {
      {"",
       [](const std::string& base, const vv_fixture::Calculation& c) {
         vv_fixture::write_gaussian_log(base + ".log", c);
         vv_fixture::write_fchk(base + ".fchk", c, false);
       }},
      {"-orca",
       [](const std::string& base, const vv_fixture::Calculation& c) {
         vv_fixture::write_orca_output(base + ".log", c);
         vv_fixture::write_molekel(base + ".mkl", c);
       }},
      {"-qchem",
       [](const std::string& base, const vv_fixture::Calculation& c) {
         vv_fixture::write_fchk(base + ".fchk", c, true);
       }},
  };
  for (const Engine& engine : engines) {
    SCOPED_TRACE(std::string("engine ") + engine.option);
    TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
      engine.write(dir.file(kParts[i]), *calcs[i]);
      names.push_back(dir.file(std::string(kParts[i]) + ".log"));
    }
    const RunResult r = run(dir, engine.option, names);
    expect_couplings(dir, r, hole, electron);
  }
}

TEST(OrcaAndQChemEngines, UnreadableInputEndsWithStatusOneAndNoResult) {
  const std::string orca5 = TAVRO_TEST_DATA_DIR "/qm/orca5/dvb_sp.out";
  struct Case {
    const char* name;
    const char* engine;
    std::vector<std::string> names;
    std::string message;
  };
  const Case cases[] = {
      {"ORCA 5 output", "-orca", {orca5, orca5, orca5},
       "ERROR: " + orca5 + ": no \"# of contracted basis functions\" line"},
      {"missing Molekel file", "-orca", {"d.out", "m1.out", "m2.out"}, "d.mkl"},
      {"missing checkpoint", "-qchem", {"d.out", "m1.out", "m2.out"},
       "ERROR: Failed to open chk file d.fchk"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    if (std::string(k.engine) == "-orca" && k.names[0] == "d.out") {
      // Complete outputs, so that the missing Molekel file is what fails.
      const vv_fixture::ModelDimer m = vv_fixture::make_site_dimer({{-0.3, -0.01, 0.1}, {0.1, -0.01, 0.1}}, 1);
      vv_fixture::write_orca_output(dir.file("d.out"), m.dimer);
      vv_fixture::write_orca_output(dir.file("m1.out"), m.monomer1);
      vv_fixture::write_orca_output(dir.file("m2.out"), m.monomer2);
    }
    const RunResult r = run(dir, k.engine, k.names);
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
