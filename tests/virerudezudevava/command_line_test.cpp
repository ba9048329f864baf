// The option table, the usage and version texts, and what the executable
// does with a command line that ends before an option's values.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clib/tvutil_banner.h"
#include "run_capture.h"

namespace {

using vv::CommandLineAction;

vv::CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "/opt/tavro/bin/tavro_virerudezudevava");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return vv::parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// The echo lines are printed while the options are read.
std::string echo_of(std::vector<std::string> args) {
  testing::internal::CaptureStdout();
  parse(std::move(args));
  return testing::internal::GetCapturedStdout();
}

TEST(VvCommandLine, DefaultsAndProgramName) {
  const vv::CommandLine cl = parse({"foo"});
  EXPECT_EQ(cl.action, CommandLineAction::kRun);
  const vv::RunSettings& s = cl.settings;
  EXPECT_FALSE(s.verbose);
  EXPECT_FALSE(s.batch);
  EXPECT_EQ(s.engine, vv::kGaussian);
  EXPECT_EQ(s.extension, ".fchk");
  EXPECT_EQ(s.h1 + s.l1 + s.h2 + s.l2, 0);
  EXPECT_EQ(s.dimer_file, "");
  EXPECT_EQ(s.program_name, "tavro_virerudezudevava");
  EXPECT_EQ(vv::program_name_of("C:\\tools\\vv.exe"), "vv.exe");
  EXPECT_EQ(vv::program_name_of("vv"), "vv");
}

TEST(VvCommandLine, OptionsMatchByPrefixInTableOrder) {
  struct Case {
    std::vector<std::string> args;
    CommandLineAction action;
  };
  const Case cases[] = {
      {{"-help"}, CommandLineAction::kUsage},
      {{"-hx"}, CommandLineAction::kUsage},
      {{"--help"}, CommandLineAction::kUsage},
      {{"-homo_adj_mol1", "2"}, CommandLineAction::kRun},  // tested before "-h"
      {{"--version", "-verbose"}, CommandLineAction::kVersion},
      {{"--versionX"}, CommandLineAction::kVersion},
      {{"-orca", "-h", "-inp"}, CommandLineAction::kUsage},  // "-h" ends the scan
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).action, c.action) << c.args[0];

  const vv::RunSettings s = parse({"-verbosely", "-inp2", "d.log", "-m1.log", "m2.log"}).settings;
  EXPECT_TRUE(s.verbose);
  EXPECT_EQ(s.dimer_file, "d.log");
  EXPECT_EQ(s.monomer1_file, "-m1.log");  // values are taken as they stand
  EXPECT_EQ(s.monomer2_file, "m2.log");
  EXPECT_FALSE(s.batch);
}

TEST(VvCommandLine, LaterEngineOptionWins) {
  vv::RunSettings s = parse({"-orca", "-qchem"}).settings;
  EXPECT_EQ(s.engine, vv::kQChem);
  EXPECT_EQ(s.extension, ".fchk");
  s = parse({"-qchem", "-orca"}).settings;
  EXPECT_EQ(s.engine, vv::kOrca);
  EXPECT_EQ(s.extension, ".mkl");
}

TEST(VvCommandLine, AdjustmentValuesUseTheLeadingInteger) {
  const vv::RunSettings s = parse({"-homo_adj_mol1", "abc", "-lumo_adj_mol1", "-2",
                                   "-homo_adj_mol2", "  7", "-lumo_adj_mol2", "+3x"})
                                .settings;
  EXPECT_EQ(s.h1, 0);
  EXPECT_EQ(s.l1, -2);
  EXPECT_EQ(s.h2, 7);
  EXPECT_EQ(s.l2, 3);
  EXPECT_EQ(parse({"-homo_adj_mol1", "99999999999"}).settings.h1, 2147483647);
}

TEST(VvCommandLine, BatchTakesPrecedenceOverInp) {
  const vv::RunSettings s = parse({"-inp", "a", "b", "c", "-batch", "list.txt"}).settings;
  EXPECT_TRUE(s.batch);
  EXPECT_EQ(s.list_file, "list.txt");
  EXPECT_EQ(s.dimer_file, "a");
}

TEST(VvCommandLine, EchoLinesOnlyAfterVerbose) {
  EXPECT_EQ(echo_of({"-verbose", "-orca"}), "  Comupte engine is set to ORCA\n");
  EXPECT_EQ(echo_of({"-orca", "-verbose"}), "");
  EXPECT_EQ(echo_of({"-verbose", "-qchem", "-batch", "x/l.txt", "-homo_adj_mol1", "-1",
                     "-lumo_adj_mol1", "1", "-homo_adj_mol2", "2", "-lumo_adj_mol2", "z"}),
            "  Comupte engine is set to Q-Chem\n"
            "  -batch x/l.txt\n"
            "  -homo_adj_mol1 = -1\n"
            "  -lumo_adj_mol1 = 1\n"
            "  -homo_adj_mol2 = 2\n"
            "  -lumo_adj_mol2 = 0\n");
}

TEST(VvCommandLine, MissingValuesAreNamed) {
  const std::vector<std::vector<std::string>> cases = {
      {"-inp", "d.log", "m1.log"}, {"-batch"}, {"-verbose", "-lumo_adj_mol2"}};
  const char* names[] = {"-inp", "-batch", "-lumo_adj_mol2"};
  for (size_t i = 0; i < cases.size(); ++i) {
    const vv::CommandLine cl = parse(cases[i]);
    EXPECT_EQ(cl.action, CommandLineAction::kMissingValue);
    EXPECT_EQ(cl.incomplete_option, names[i]);
  }
}

std::string title_box() {
  testing::internal::CaptureStdout();
  print_TAVRO_title();
  return testing::internal::GetCapturedStdout();
}

std::string usage_text() {
  const std::string p = "tavro_virerudezudevava";
  return title_box() +
         "Perform Virerudezudevava Calculation\n"
         "\n"
         "Usage: " +
         p +
         " [opts]\n"
         "  -inp 2mol.log mol1.log mol2.log : input three gaussian log files\n"
         "  -batch filelist.dat             : count in 1st line, three files in each line\n"
         "  -orca                           : set flag to treat ORCA output files\n"
         "  -qchem                          : set flag to treat Q-Chem output files\n"
         "  -homo_adj_mol1 n                : set HOMO adjustment for mol1\n"
         "  -lumo_adj_mol1 n                : set LUMO adjustment for mol1\n"
         "  -homo_adj_mol2 n                : set HOMO adjustment for mol2\n"
         "  -lumo_adj_mol2 n                : set LUMO adjustment for mol2\n"
         "\n"
         "e.g.: \n"
         "  " +
         p +
         "\n"
         "  " +
         p +
         " -inp 2mol.log mol1.log mol2.log\n"
         "  " +
         p +
         " -orca -inp 2mol.out mol1.out mol2.out\n"
         "\n";
}

TEST(VvExecutable, UsageText) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-h"}, {"--help"}, {"-verbose", "-hx", "-inp"}}) {
    const tavro_test::RunResult r = tavro_test::run_program(TAVRO_EXE, args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage_text());
    EXPECT_EQ(r.err, "");
  }
}

TEST(VvExecutable, VersionLineOnly) {
  const tavro_test::RunResult r = tavro_test::run_program(TAVRO_EXE, {"--version", "-verbose"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("TAVRO version ") + tavro_release_label() + ", build on " +
                       tavro_build_date() + "\n");
}

TEST(VvExecutable, MissingValueGivesUsageAndStatusOne) {
  const tavro_test::RunResult r = tavro_test::run_program(TAVRO_EXE, {"-inp", "d.log", "m1.log"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, usage_text());
  EXPECT_EQ(r.err, "Missing value for option -inp\n");
}

}  // namespace
