// The program on OpenMP's team: the same bytes in every result file and
// every number of the report for any team, and no thread at all with
// OMP_NUM_THREADS=1 or an affinity mask of one CPU.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scoped_env.h"
#include "thread_starts.h"
#include "vantor_fixture.h"

namespace {

const std::vector<std::string> kOutputs = {"soint", "vantor_overlap.dat", "vantor_dipole.dat", "vantor.out"};

// Four copies of the test water, 6 bohr apart, with octupoles: 48 shells,
// enough shell pairs for eight threads to share.
std::string water_cluster() {
  const char* atoms[3][2] = {{"O", "0.10 -0.20 0.30"}, {"H", "1.53 0.90 0.35"}, {"H", "-1.33 0.90 0.20"}};
  std::string text = "BOHR OCT\n";
  for (int copy = 0; copy < 4; ++copy)
    for (const auto& atom : atoms) {
      double x, y, z;
      std::sscanf(atom[1], "%lf %lf %lf", &x, &y, &z);
      char line[100];
      std::snprintf(line, sizeof line, "%s %.6f %.6f %.6f 1.00\n", atom[0], x + 6.0 * (copy % 2), y + 6.0 * (copy / 2),
                    z + 1.5 * copy);
      text += line;
    }
  return text + "END\n";
}

std::vector<std::pair<std::string, std::string>> inputs() {
  return {{"vantor.inp", water_cluster()}, {"vantor_basis", vantor_test::data_file("water/vantor_basis")}};
}

}  // namespace

TEST(VantorThreads, SameBytesOnOneTwoAndEightThreads) {
  const auto one = vantor_test::outputs_on_threads(VANTOR_PROGRAM, {}, inputs(), kOutputs, 1);
  for (int threads : {2, 8}) {
    const auto many = vantor_test::outputs_on_threads(VANTOR_PROGRAM, {}, inputs(), kOutputs, threads);
    for (std::size_t f = 0; f < kOutputs.size(); ++f) EXPECT_TRUE(many[f] == one[f]) << kOutputs[f] << ", " << threads;
  }
}

TEST(VantorThreads, NoThreadOnATeamOfOne) {
  tavro_test::TempDir dir;
  for (const auto& [name, text] : inputs()) tavro_test::write_file(dir.file(name), text);
  struct Case {
    const char* name;
    const char* omp_num_threads;  // null: unset
    bool first_cpu_only;
    int threads;
  } cases[] = {
      {"OMP_NUM_THREADS=1", "1", false, 0},
      {"one CPU in the mask", nullptr, true, 0},
      {"OMP_NUM_THREADS=4", "4", false, 3},  // the count sees threads at all
  };
  for (const Case& c : cases) {
    tavro_test::ScopedEnv team("OMP_NUM_THREADS", c.omp_num_threads);
    const tavro_test::ThreadStarts r = tavro_test::count_thread_starts(VANTOR_PROGRAM, {}, dir.path(), c.first_cpu_only);
    if (!r.traced) GTEST_SKIP() << "ptrace is not allowed here";
    EXPECT_TRUE(r.exited && r.status == 0) << c.name;
    EXPECT_EQ(r.threads, c.threads) << c.name;
  }
}
