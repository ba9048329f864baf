// Single mode through the executable: output, result files, failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "ethylene_files.h"
#include "result_files.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::TempDir;
using tavro_test::write_file;
using vv_fixture::Layout;

// The program runs inside dir, so the tests can pass bare file names and find the result files
// there.
RunResult run_in(const TempDir& dir, const std::vector<std::string>& args) {
  return tavro_test::run_program(TAVRO_EXE, args, dir.path());
}

// The source line number is matched by pattern, so edits to the program do not break the tests.
// What follows the match is the message itself, which the tests compare through suffix().
const std::regex kHeader("\nERROR  transport : tavro_virerudezudevava : line [0-9]+ : \n");

TEST(VvSingleRun, VerboseRunEndsWithTheCouplings) {
  TempDir dir;
  vv_test::write_ethylene(dir.path(), Layout::kGaussian);
  const RunResult r = run_in(dir, {"-verbose", "-inp", "dimer.log", "mon1.log", "mon2.log"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 tries only the start of the string, so a result of 0 means "begins
  // with". The echoed parameters leave out -verbose.
  EXPECT_EQ(r.out.rfind("*** Perform Virerudezudevava Calculation...\n"
                        "INFO: Parameters: -inp dimer.log mon1.log mon2.log\n\n\n",
                        0),
            0u);
  const std::string tail =
      "H:    395.922 meV  # dimer.log mon1.log mon2.log\nL:    523.164 meV\n\n"
      "  Write data file VH-one.inf\n  Write data file VL-one.inf\n"
      "H=    395.922 meV\nL=    523.164 meV\n*** Successfully done.\n";
  // Stops the test before the unsigned subtraction below could wrap around on short output.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(VvSingleRun, AdjustmentListsAreEchoedButNotUsed) {
  TempDir dir;
  vv_test::write_ethylene(dir.path(), Layout::kGaussian);
  // The first number is the count and the values follow: 2, then -1 and -1, echoed as " -1 -1".
  write_file(dir.file("H_adj.inp"), "2\n-1\n-1\n");
  write_file(dir.file("L_adj.inp"), "1\n3\n");
  const RunResult r = run_in(dir, {"-inp", "dimer.log", "mon1.log", "mon2.log"});
  EXPECT_EQ(r.out,
            "*** Perform Virerudezudevava Calculation...\n"
            " -1 -1\n"
            " 3\n"
            "  Write data file VH-one.inf\n"
            "  Write data file VL-one.inf\n");
  // The same hole coupling as without any lists, although a shift of -1 would have selected
  // another orbital.
  EXPECT_EQ(read_file(dir.file("VH-one.inf")), vv_test::kEthyleneHole);
}

TEST(VvSingleRun, ResultLineFormat) {
  TempDir dir;
  // The result files go to the current directory. Declared after dir, this object is destroyed
  // first, so the old directory is restored before the temporary one goes.
  tavro_test::ScopedChdir in_dir(dir.path());
  testing::internal::CaptureStdout();
  vv::write_single_results(-12.3456, 0.0004);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Write data file VH-one.inf\n  Write data file VL-one.inf\n");
  // Three decimals, right-aligned in ten columns: -12.3456 becomes "-12.346" after three spaces,
  // and 0.0004 rounds to 0.000.
  EXPECT_EQ(read_file(dir.file("VH-one.inf")), "   -12.346 meV\n");
  EXPECT_EQ(read_file(dir.file("VL-one.inf")), "     0.000 meV\n");
}

// Both result files or neither: the first is not left behind when the
// second cannot be created.
TEST(VvSingleRun, UncreatableSecondResultFileEndsWith255) {
  TempDir dir;
  vv_test::write_ethylene(dir.path(), Layout::kGaussian);
  // A directory of that name cannot be opened for writing, whatever rights the user running the
  // tests has.
  ASSERT_EQ(mkdir(dir.file("VL-one.inf").c_str(), 0755), 0);
  const RunResult r = run_in(dir, {"-inp", "dimer.log", "mon1.log", "mon2.log"});
  // A failure to write the results ends with 255, while the reader failures further down end with
  // 1.
  EXPECT_EQ(r.status, 255);
  EXPECT_FALSE(file_exists(dir.file("VH-one.inf")));
  EXPECT_TRUE(std::regex_search(r.out, kHeader));
  const std::string tail = "Failed to open batch output file VL-one.inf\n";
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);

  // An earlier result is left as it was, and nothing half-written beside it.
  write_file(dir.file("VH-one.inf"), "   earlier\n");
  EXPECT_EQ(run_in(dir, {"-inp", "dimer.log", "mon1.log", "mon2.log"}).status, 255);
  EXPECT_EQ(read_file(dir.file("VH-one.inf")), "   earlier\n");
  // The iterator leaves out "." and "..", so a name starting with a dot can only be a leftover
  // file.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST(VvSingleRun, FailuresEndWithStatusOneAndNoResultFiles) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-inp", "dimer.log", "mon1.log", "gone.log"},
       "Failed to read the monomer 2 output file gone.log\n"},
      {{"-inp", "dimer.log", "mon1.log", "fifo.log"},
       "Failed to read the monomer 2 output file fifo.log\n"},  // a pipe is refused, not waited on
  };
  for (const Case& c : cases) {
    TempDir dir;
    vv_test::write_ethylene(dir.path(), Layout::kGaussian);
    // Nobody opens the pipe for writing, so an ordinary blocking open for reading would hang the
    // run.
    ASSERT_EQ(mkfifo(dir.file("fifo.log").c_str(), 0600), 0);
    const RunResult r = run_in(dir, c.args);
    EXPECT_EQ(r.status, 1);
    std::smatch m;
    // Must be an ASSERT: without a match, m.suffix() below has nothing to refer to.
    ASSERT_TRUE(std::regex_search(r.out, m, kHeader)) << r.out;
    EXPECT_EQ(m.suffix().str(), c.message);
    EXPECT_FALSE(file_exists(dir.file("VH-one.inf")));
    EXPECT_FALSE(file_exists(dir.file("VL-one.inf")));
  }
}

TEST(VvSingleRun, ReaderExceptionEndsTheRunInOrder) {
  TempDir dir;
  vv_test::write_ethylene(dir.path(), Layout::kGaussian);
  std::string log = read_file(dir.file("mon2.log"));
  // 20 is the length of both texts, so the columns of the log do not move. If the text were not
  // found, replace would throw and the test would fail. The count of 9 no longer fits the energies
  // that follow, which the reader reports as merged fields.
  log.replace(log.find("   8 alpha electrons"), 20, "   9 alpha electrons");
  write_file(dir.file("mon2.log"), log);
  const RunResult r = run_in(dir, {"-inp", "dimer.log", "mon1.log", "mon2.log"});
  // An exception that escaped main would end the process by a signal; a normal exit shows it was
  // caught and turned into status 1.
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, kHeader)) << r.out;
  // The reader's own text comes first, then the file being read, with nothing after it.
  EXPECT_EQ(m.suffix().str(),
            "Gaussian Log file has energy fields merged\n"
            "while reading the monomer 2 output file mon2.log\n");
}

}  // namespace
