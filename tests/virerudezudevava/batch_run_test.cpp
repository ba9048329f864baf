// Batch mode through the executable: result files in list order whatever
// the number of threads, and every failure before any result file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "ethylene_files.h"
#include "model_sites.h"
#include "run_capture.h"
#include "scoped_env.h"
#include "site_model.h"
#include "temp_dir.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::TempDir;
using tavro_test::write_file;
using vv_fixture::half_splitting_mev;
using vv_fixture::Layout;

using vv_test::kHomo;
using vv_test::kSites;

// Accepts any line number, so the tests do not depend on where in the source a failure is raised.
// They compare the match's suffix, the message that follows this header.
const std::regex kHeader("\nERROR  transport : tavro_virerudezudevava : line [0-9]+ : \n");

// The child's thread count, through the runtime's own setting.
class ScopedThreads {
 public:
  // An OpenMP runtime reads this variable when it starts, so the setting reaches programs started
  // while the object lives, not the runtime already loaded in the test.
  explicit ScopedThreads(int n) : env_("OMP_NUM_THREADS", std::to_string(n)) {}

 private:
  tavro_test::ScopedEnv env_;
};

// Formats one expected result line the way the program writes it: the coupling in meV with three
// decimals in ten columns, the file names and the two positions. The sign of a negative zero
// survives as "-0.000".
std::string line(double coupling, const char* names, int p1, int p2) {
  char text[256];
  std::snprintf(text, sizeof text, "%10.3f meV  # %s %d %d\n", coupling, names, p1, p2);
  return text;
}

// The ethylene dimer and a closed-form dimer side by side; adjustment lists
// with the identity at position 1 and HOMO-1 / LUMO+1 at position 2.
struct BatchDir {
  // Holds the inputs as well as the VH.dat and VL.dat that a run leaves; the lists name their
  // files relative to it.
  TempDir dir;
  BatchDir() {
    vv_test::write_ethylene(dir.path(), Layout::kGaussian, "eth_");
    mkdir(dir.file("model").c_str(), 0755);
    vv_fixture::write_triple(dir.file("model"), vv_fixture::make_site_dimer(kSites, kHomo),
                             Layout::kGaussian);
    // The first line is the count, so position 1 holds 0 and position 2 holds -1.
    write_file(dir.file("H_adj.inp"), "2\n0\n-1\n");
    write_file(dir.file("L_adj.inp"), "2\n0\n1\n");
  }
  RunResult run(const std::vector<std::string>& args) const {
    return tavro_test::run_program(TAVRO_EXE, args, dir.path());
  }
};

constexpr const char* kEthylene = "eth_dimer.log eth_mon1.log eth_mon2.log";
constexpr const char* kModel = "model/dimer.log model/mon1.log ./model/mon2.log";
// The names as the result files show them, without directories. The ethylene names have none, so
// there kEthylene serves as both input and expected text.
constexpr const char* kModelBase = "dimer.log mon1.log mon2.log";

TEST(VvBatchRun, ResultFilesInGroupsAndListOrder) {
  BatchDir b;
  // The ethylene entry gives 395.922 here and also in the next test, which runs without
  // -homo_adj_mol1: in batch mode the shifts come from the adjustment files. The last entry adds a
  // tab and a sixth word, neither of which may reach the output.
  write_file(b.dir.file("list.txt"), std::string("2\n1\n") + kEthylene + " 1 1\n2\n" + kModel +
                                         " 1 1\n" + kModel + "\t2 2 ignored\n");
  const RunResult r = b.run({"-batch", "list.txt", "-homo_adj_mol1", "-1"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "*** Perform Virerudezudevava Calculation...\n"
            " 0 -1\n"
            " 0 1\n"
            "  Write data file VH.dat\n"
            "  Write data file VL.dat\n");
  // Position 1 means no shift and uses kSites[1], the HOMO; position 2 means -1 and uses
  // kSites[0].
  EXPECT_EQ(read_file(b.dir.file("VH.dat")),
            "2\n1\n   395.922 meV  # " + std::string(kEthylene) + " 1 1\n2\n" +
                line(half_splitting_mev(kSites[1]), kModelBase, 1, 1) +
                line(half_splitting_mev(kSites[0]), kModelBase, 2, 2));
  // The electron side goes upward instead: position 1 uses kSites[2], the LUMO, and position 2
  // uses kSites[3].
  EXPECT_EQ(read_file(b.dir.file("VL.dat")),
            "2\n1\n   523.164 meV  # " + std::string(kEthylene) + " 1 1\n2\n" +
                line(half_splitting_mev(kSites[2]), kModelBase, 1, 1) +
                line(half_splitting_mev(kSites[3]), kModelBase, 2, 2));
}

TEST(VvBatchRun, SameResultsOnOneThreeAndFourThreads) {
  BatchDir b;
  struct Entry {
    const char* names;
    const char* base;
    int p1, p2;
    double hole, electron;
  };
  const double eth_h = 395.922, eth_l = 523.164;
  // Two kinds of dimer and several position pairs alternate, so a result stored under the wrong
  // index shows up as a wrong name, position or number.
  const Entry entries[] = {
      {kModel, kModelBase, 1, 1, half_splitting_mev(kSites[1]), half_splitting_mev(kSites[2])},
      {kEthylene, kEthylene, 1, 1, eth_h, eth_l},
      {kModel, kModelBase, 2, 2, half_splitting_mev(kSites[0]), half_splitting_mev(kSites[3])},
      {kEthylene, kEthylene, 1, 1, eth_h, eth_l},
      {kModel, kModelBase, 1, 2, -0.0, -0.0},  // different sites: no coupling
      {kModel, kModelBase, 2, 2, half_splitting_mev(kSites[0]), half_splitting_mev(kSites[3])},
      {kEthylene, kEthylene, 1, 1, eth_h, eth_l},
      {kModel, kModelBase, 1, 1, half_splitting_mev(kSites[1]), half_splitting_mev(kSites[2])},
  };
  // The sizes must add up to the number of entries, here 3 + 4 + 1 = 8, because k below runs on
  // through all groups.
  const int group_sizes[] = {3, 4, 1};
  std::string list = "3\n", expected_h = "3\n", expected_l = "3\n";
  int k = 0;
  for (int size : group_sizes) {
    list += std::to_string(size) + "\n";
    expected_h += std::to_string(size) + "\n";
    expected_l += std::to_string(size) + "\n";
    for (int m = 0; m < size; ++m, ++k) {
      const Entry& e = entries[k];
      list += std::string(e.names) + " " + std::to_string(e.p1) + " " + std::to_string(e.p2) + "\n";
      expected_h += line(e.hole, e.base, e.p1, e.p2);
      expected_l += line(e.electron, e.base, e.p1, e.p2);
    }
  }
  write_file(b.dir.file("list.txt"), list);
  // Eight entries do not divide evenly among three threads, so that run has unequal shares.
  for (int threads : {1, 3, 4}) {
    ScopedThreads scoped(threads);
    ASSERT_EQ(b.run({"-batch", "list.txt"}).status, 0);
    EXPECT_EQ(read_file(b.dir.file("VH.dat")), expected_h) << threads << " threads";
    EXPECT_EQ(read_file(b.dir.file("VL.dat")), expected_l) << threads << " threads";
  }
}

TEST(VvBatchRun, EmptyLists) {
  BatchDir b;
  // With no entries, both result files consist of the counts alone and equal the list itself.
  for (const char* text : {"0\n", "1\n0\n"}) {
    write_file(b.dir.file("list.txt"), text);
    ASSERT_EQ(b.run({"-batch", "list.txt"}).status, 0);
    EXPECT_EQ(read_file(b.dir.file("VH.dat")), text);
    EXPECT_EQ(read_file(b.dir.file("VL.dat")), text);
  }
}

TEST(VvBatchRun, FirstFailingEntryIsReportedAndNothingWritten) {
  BatchDir b;
  std::string list = "1\n6\n";
  for (int i = 0; i < 6; ++i) {
    list += i == 2   ? "eth_dimer.log eth_mon1.log missing_a.log 1 1\n"
            : i == 4 ? "missing_b.log eth_mon1.log eth_mon2.log 1 1\n"
                     : std::string(kModel) + " 1 1\n";
  }
  write_file(b.dir.file("list.txt"), list);
  for (int threads : {1, 3, 4}) {
    ScopedThreads scoped(threads);
    const RunResult r = b.run({"-batch", "list.txt"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, kHeader)) << r.out;
    EXPECT_EQ(m.suffix().str(),
              "Failed to read the monomer 2 output file missing_a.log\n"
              "in batch entry 3 (line 5 of list.txt): eth_dimer.log eth_mon1.log missing_a.log\n");
    EXPECT_FALSE(file_exists(b.dir.file("VH.dat")));
    EXPECT_FALSE(file_exists(b.dir.file("VL.dat")));
  }
}

TEST(VvBatchRun, ListIsCheckedBeforeAnyComputation) {
  BatchDir b;
  // The first entry is valid and the second asks for position 3 of 2, so a program that computed
  // while reading would already have parsed files. Both adjustment lists are too short; the
  // message names the HOMO one.
  write_file(b.dir.file("list.txt"),
             std::string("1\n2\n") + kEthylene + " 1 1\n" + kEthylene + " 1 3\n");
  const RunResult r = b.run({"-verbose", "-batch", "list.txt"});
  EXPECT_EQ(r.status, 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, kHeader)) << r.out;
  EXPECT_EQ(m.suffix().str(),
            "Batch file list.txt, line 4: position 3 is outside the 2 entries of H_adj.inp\n");
  EXPECT_EQ(r.out.find("Parsing"), std::string::npos);  // no file was read
  EXPECT_FALSE(file_exists(b.dir.file("VH.dat")));

  const RunResult missing = b.run({"-batch", "nowhere/list.txt"});
  EXPECT_EQ(missing.status, 1);
  ASSERT_TRUE(std::regex_search(missing.out, m, kHeader));
  EXPECT_EQ(m.suffix().str(), "Failed to open batch input file nowhere/list.txt\n");
}

TEST(VvBatchRun, UncreatableResultFiles) {
  for (const char* blocked : {"VH.dat", "VL.dat"}) {
    // A new directory for each pass, since the obstacle from the previous one would still be in
    // place.
    BatchDir b;
    write_file(b.dir.file("list.txt"), std::string("1\n1\n") + kModel + " 1 1\n");
    // A directory under the result file's name makes opening it for writing fail even for root,
    // whom permission bits would not stop.
    ASSERT_EQ(mkdir(b.dir.file(blocked).c_str(), 0755), 0);
    const RunResult r = b.run({"-batch", "list.txt"});
    EXPECT_EQ(r.status, 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, kHeader)) << r.out;
    EXPECT_EQ(m.suffix().str(), std::string("Failed to open batch output file ") + blocked + "\n");
    // The announcing line comes before the attempt.
    EXPECT_NE(r.out.find(std::string("  Write data file ") + blocked + "\n"), std::string::npos);
    // Both result files or neither.
    EXPECT_FALSE(file_exists(b.dir.file("VH.dat")) && std::string(blocked) == "VL.dat");
  }
}

}  // namespace
