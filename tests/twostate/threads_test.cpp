// The program on OpenMP's team: the singlet-triplet coupling of water (both
// the one- and the two-electron part) gives the same bytes in every file
// and every number of the report for any team, and starts no thread with
// OMP_NUM_THREADS=1 or an affinity mask of one CPU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_env.h"
#include "thread_starts.h"
#include "vantor_fixture.h"

namespace {

std::string data(const std::string& name) { return std::string(TAVRO_TEST_DATA_DIR) + "/twostate/" + name; }

const std::vector<std::string> kOutputs = {"soint",           "vantor_overlap.dat", "vantor_dipole.dat",
                                           "vantor_alpha.ovl", "vantor_beta.ovl",    "vantor_mos.lst",
                                           "vantor.out"};

std::vector<std::pair<std::string, std::string>> inputs() {
  return {{"vantor.inp",
           "ANG UKS SPH GAU DIP\nO 0.0 0.0 0.1173 1.0\nH 0.0 0.7572 -0.4692 1.0\nH 0.0 -0.7572 -0.4692 1.0\nEND\n"},
          {"vantor_basis", tavro_test::read_file(data("basis_cc-pvdz"))}};
}

std::vector<std::string> arguments() {
  return {"--mult1", "1", "--mult2", "3", "--alpha-major1", "--alpha-major2", "--isdisc", "2",
          data("water_uhf_singlet.fchk"), data("water_uhf_triplet.fchk")};
}

}  // namespace

TEST(TwostateThreads, SameBytesOnOneTwoAndEightThreads) {
  const auto one = vantor_test::outputs_on_threads(TWOSTATE_PROGRAM, arguments(), inputs(), kOutputs, 1);
  ASSERT_NE(one.back().find(" TWO-ELECTRON SOC INTEGRALS CALCULATED IN"), std::string::npos) << one.back();
  for (int threads : {2, 8}) {
    const auto many = vantor_test::outputs_on_threads(TWOSTATE_PROGRAM, arguments(), inputs(), kOutputs, threads);
    for (std::size_t f = 0; f < kOutputs.size(); ++f) EXPECT_TRUE(many[f] == one[f]) << kOutputs[f] << ", " << threads;
  }
}

TEST(TwostateThreads, NoThreadOnATeamOfOne) {
  tavro_test::TempDir dir;
  for (const auto& [name, text] : inputs()) tavro_test::write_file(dir.file(name), text);
  struct Case {
    const char* name;
    const char* omp_num_threads;  // null: unset
    bool first_cpu_only;
  } cases[] = {{"OMP_NUM_THREADS=1", "1", false}, {"one CPU in the mask", nullptr, true}};
  for (const Case& c : cases) {
    tavro_test::ScopedEnv team("OMP_NUM_THREADS", c.omp_num_threads);
    const tavro_test::ThreadStarts r =
        tavro_test::count_thread_starts(TWOSTATE_PROGRAM, arguments(), dir.path(), c.first_cpu_only);
    if (!r.traced) GTEST_SKIP() << "ptrace is not allowed here";
    EXPECT_TRUE(r.exited && r.status == 0) << c.name;
    EXPECT_EQ(r.threads, 0) << c.name;
  }
  // The count sees threads at all: a team of four starts three, and BLAS
  // has no threads of its own.
  tavro_test::ScopedEnv team("OMP_NUM_THREADS", "4");
  const tavro_test::ThreadStarts r = tavro_test::count_thread_starts(TWOSTATE_PROGRAM, arguments(), dir.path(), false);
  EXPECT_TRUE(r.exited && r.status == 0);
  EXPECT_EQ(r.threads, 3);
}
