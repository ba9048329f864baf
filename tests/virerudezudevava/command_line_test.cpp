// The option table, the usage and version texts, and what the executable
// does with a command line it cannot run: an option without its values, an
// unknown option, an adjustment that is no integer, no files to read.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clib/tvutil_banner.h"
#include "run_capture.h"

namespace {

using vv::CommandLineAction;

// Builds an argv from strings. The program path goes in before any c_str() is taken, because
// inserting moves the strings and would leave earlier pointers dangling. There is no closing null
// pointer, so argc alone marks the end.
vv::CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "/opt/tavro/bin/tavro_virerudezudevava");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return vv::parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// The echo lines are printed while the options are read.
std::string echo_of(std::vector<std::string> args) {
  // The parsed result is dropped; what counts is the text printed while parsing.
  testing::internal::CaptureStdout();
  parse(std::move(args));
  return testing::internal::GetCapturedStdout();
}

TEST(VvCommandLine, DefaultsAndProgramName) {
  const vv::CommandLine cl = parse({"-batch", "l.txt"});
  EXPECT_EQ(cl.action, CommandLineAction::kRun);
  const vv::RunSettings& s = cl.settings;
  EXPECT_FALSE(s.verbose);
  EXPECT_TRUE(s.batch);
  EXPECT_EQ(s.engine, vv::kGaussian);
  EXPECT_EQ(s.extension, ".fchk");
  EXPECT_EQ(s.h1 + s.l1 + s.h2 + s.l2, 0);
  EXPECT_EQ(s.dimer_file, "");
  // parse() passes a full path, of which the part after the last slash remains. The next check
  // shows that a backslash separates directories too.
  EXPECT_EQ(s.program_name, "tavro_virerudezudevava");
  EXPECT_EQ(vv::program_name_of("C:\\tools\\vv.exe"), "vv.exe");
  EXPECT_EQ(vv::program_name_of("vv"), "vv");
}

TEST(VvCommandLine, OptionsMatchByPrefixInTableOrder) {
  struct Case {
    std::vector<std::string> args;
    CommandLineAction action;
  };
  // "-hx" asks for the usage text because it begins with "-h". "-homo_adj_mol1" begins with "-h"
  // as well, so the longer names must be compared first. In the last case "-inp" lacks its values,
  // but the scan has already ended at "-h" and does not refuse it.
  const Case cases[] = {
      {{"-help"}, CommandLineAction::kUsage},
      {{"-hx"}, CommandLineAction::kUsage},
      {{"--help"}, CommandLineAction::kUsage},
      {{"-homo_adj_mol1", "2", "-batch", "l"}, CommandLineAction::kRun},  // tested before "-h"
      {{"--version", "-verbose"}, CommandLineAction::kVersion},
      {{"--versionX"}, CommandLineAction::kVersion},
      {{"-orca", "-h", "-inp"}, CommandLineAction::kUsage},  // "-h" ends the scan
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).action, c.action) << c.args[0];

  // "-inp2" matches as -inp and takes the next three arguments whatever they look like, so
  // "-m1.log" becomes a file name and not an unknown option.
  const vv::RunSettings s = parse({"-verbosely", "-inp2", "d.log", "-m1.log", "m2.log"}).settings;
  EXPECT_TRUE(s.verbose);
  EXPECT_EQ(s.dimer_file, "d.log");
  EXPECT_EQ(s.monomer1_file, "-m1.log");  // values are taken as they stand
  EXPECT_EQ(s.monomer2_file, "m2.log");
  EXPECT_FALSE(s.batch);
}

TEST(VvCommandLine, LaterEngineOptionWins) {
  // An engine option sets the file extension along with the engine: -qchem after -orca must turn
  // .mkl back into .fchk.
  vv::RunSettings s = parse({"-orca", "-qchem", "-batch", "l"}).settings;
  EXPECT_EQ(s.engine, vv::kQChem);
  EXPECT_EQ(s.extension, ".fchk");
  s = parse({"-qchem", "-orca", "-batch", "l"}).settings;
  EXPECT_EQ(s.engine, vv::kOrca);
  EXPECT_EQ(s.extension, ".mkl");
}

TEST(VvCommandLine, AdjustmentValuesUseTheLeadingInteger) {
  // Leading blanks and a sign are accepted and text after the digits is dropped, so "+3x" gives 3.
  // The adjustment files are stricter and refuse such text.
  const vv::RunSettings s = parse({"-homo_adj_mol1", "5", "-lumo_adj_mol1", "-2", "-homo_adj_mol2", "  7",
                                   "-lumo_adj_mol2", "+3x", "-batch", "l"})
                                .settings;
  EXPECT_EQ(s.h1, 5);
  EXPECT_EQ(s.l1, -2);
  EXPECT_EQ(s.h2, 7);
  EXPECT_EQ(s.l2, 3);
}

TEST(VvCommandLine, BatchTakesPrecedenceOverInp) {
  // The names given to -inp stay in the settings; the batch flag decides which mode runs.
  const vv::RunSettings s = parse({"-inp", "a", "b", "c", "-batch", "list.txt"}).settings;
  EXPECT_TRUE(s.batch);
  EXPECT_EQ(s.list_file, "list.txt");
  EXPECT_EQ(s.dimer_file, "a");
}

TEST(VvCommandLine, EchoLinesOnlyAfterVerbose) {
  EXPECT_EQ(echo_of({"-verbose", "-orca"}), "  Comupte engine is set to ORCA\n");
  // Options take effect from left to right, so -orca is handled here before verbose is on and
  // prints nothing.
  EXPECT_EQ(echo_of({"-orca", "-verbose"}), "");
  EXPECT_EQ(echo_of({"-verbose", "-qchem", "-batch", "x/l.txt", "-homo_adj_mol1", "-1",
                     "-lumo_adj_mol1", "1", "-homo_adj_mol2", "2", "-lumo_adj_mol2", "0"}),
            "  Comupte engine is set to Q-Chem\n"
            "  -batch x/l.txt\n"
            "  -homo_adj_mol1 = -1\n"
            "  -lumo_adj_mol1 = 1\n"
            "  -homo_adj_mol2 = 2\n"
            "  -lumo_adj_mol2 = 0\n");
}

TEST(VvCommandLine, RefusalsAreNamed) {
  // Matching starts at the first character, so "--inp" is unknown although "-inp" exists. "abc"
  // has no leading integer and 99999999999 does not fit a 32-bit int; both get the same message.
  // The last case is well formed but names no input, which can be known only once all options are
  // read.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-inp", "d.log", "m1.log"}, "Missing value for option -inp"},
      {{"-batch"}, "Missing value for option -batch"},
      {{"-verbose", "-lumo_adj_mol2"}, "Missing value for option -lumo_adj_mol2"},
      {{"-batch", "l", "foo"}, "Unknown option foo"},
      {{"-inp", "a", "b", "c", "--inp"}, "Unknown option --inp"},
      {{"-homo_adj_mol1", "abc", "-batch", "l"}, "Invalid value 'abc' for option -homo_adj_mol1: expected an integer"},
      {{"-homo_adj_mol1", "99999999999", "-batch", "l"},
       "Invalid value '99999999999' for option -homo_adj_mol1: expected an integer"},
      {{"-verbose", "-orca"}, "Neither -inp nor -batch names the files to read"},
  };
  for (const auto& [args, refusal] : cases) {
    const vv::CommandLine cl = parse(args);
    EXPECT_EQ(cl.action, CommandLineAction::kRefused) << refusal;
    EXPECT_EQ(cl.refusal, refusal);
  }
}

// Captures the title from the function that prints it, so the expected usage text follows any
// change to the title.
std::string title_box() {
  testing::internal::CaptureStdout();
  print_TAVRO_title();
  return testing::internal::GetCapturedStdout();
}

// The program appears under its bare name, without the directory it was started from.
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
  // An empty command line counts as a request for help, with status 0, unlike "-verbose" alone,
  // which is refused in the last test.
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
  // The option after --version must add nothing to the output.
  const tavro_test::RunResult r = tavro_test::run_program(TAVRO_EXE, {"--version", "-verbose"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("TAVRO version ") + tavro_release_label() + ", build on " +
                       tavro_build_date() + "\n");
}

TEST(VvExecutable, RefusedCommandLineGivesUsageAndStatusOne) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-inp", "d.log", "m1.log"},
                                               {"-batch", "l.txt", "-typo"}, {"-verbose"}}) {
    const tavro_test::RunResult r = tavro_test::run_program(TAVRO_EXE, args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, usage_text());
    // The expected refusal comes from parsing the same arguments in this process. The usage text
    // goes to standard output and the reason to standard error, so the two streams are compared
    // separately.
    EXPECT_EQ(r.err, parse(args).refusal + "\n");
  }
}

}  // namespace
