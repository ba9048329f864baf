// The program on OpenMP's team: the same bytes in every result file and
// every number of the report for any team, and no thread at all with
// OMP_NUM_THREADS=1 or an affinity mask of one CPU.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <thread>

#include "run_capture.h"
#include "vantor/integral_frame.h"
#include "vantor_fixture.h"

namespace {

// Four copies of the test water, 6 bohr apart, with octupoles: 48 shells,
// enough shell pairs for eight threads to share.
std::string water_cluster() {
  const char* symbols[3] = {"O", "H", "H"};
  const double at[3][3] = {{0.10, -0.20, 0.30}, {1.53, 0.90, 0.35}, {-1.33, 0.90, 0.20}};
  std::string text = "BOHR OCT\n";
  for (int copy = 0; copy < 4; ++copy)
    for (int a = 0; a < 3; ++a) {
      char line[100];
      std::snprintf(line, sizeof line, "%s %.6f %.6f %.6f 1.00\n", symbols[a], at[a][0] + 6.0 * (copy % 2),
                    at[a][1] + 6.0 * (copy / 2), at[a][2] + 1.5 * copy);
      text += line;
    }
  return text + "END\n";
}

vantor_test::Inputs inputs() {
  return {{"vantor.inp", water_cluster()}, {"vantor_basis", vantor_test::data_file("water/vantor_basis")}};
}

}  // namespace

TEST(VantorThreads, SameBytesOnOneTwoAndEightThreads) {
  vantor_test::expect_same_outputs_on_one_two_and_eight_threads(
      VANTOR_PROGRAM, {}, inputs(), {"soint", "vantor_overlap.dat", "vantor_dipole.dat", "vantor.out"});
}

TEST(VantorThreads, NoThreadOnATeamOfOne) { vantor_test::expect_no_thread_on_a_team_of_one(VANTOR_PROGRAM, {}, inputs()); }

// A worker of the frame that runs out of memory (a small allocation under
// a tight address-space limit) while the others go on: the lack of memory
// reaches the calling thread, where the program refuses it and removes its
// scratch files, rather than ending the process with SIGABRT, and the other
// threads stop at the item they are on instead of working through the rest.
TEST(VantorThreads, AWorkersLackOfMemoryReachesTheCaller) {
  const tavro_test::RunResult r = tavro_test::run_in_child([] {
    omp_set_num_threads(4);
    struct Progress {
      std::atomic<bool> thrown{false};
      std::atomic<int> done{0};
      std::chrono::steady_clock::time_point give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    } progress;
    // Thread 1 throws at its first item; every other item waits (five
    // seconds at most in all) until it has, then takes a millisecond, and
    // the other threads count theirs. Stopped, they count about the items
    // they were on; going on, three quarters of the 4096.
    auto work = [](void* ctx, int) {
      Progress& p = *static_cast<Progress*>(ctx);
      const bool thrower = omp_get_thread_num() == 1;
      if (thrower && !p.thrown.exchange(true)) throw std::bad_alloc();
      while (!p.thrown && std::chrono::steady_clock::now() < p.give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!thrower) ++p.done;
    };
    // One chunk of the frame's hand-out (32 items) for each of the others.
    constexpr int kBound = 3 * 32;
    try {
      vantor::detail::run_parallel(4096, work, &progress);
    } catch (const std::bad_alloc&) {
      if (progress.done <= kBound)
        std::printf("refused, the others stopped\n");
      else
        std::printf("refused after the others did %d items\n", progress.done.load());
      return;
    }
    std::printf("no refusal\n");
  });
  ASSERT_TRUE(r.exited) << "signal " << r.signal << r.err;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "refused, the others stopped\n");
}
