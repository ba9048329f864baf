#include "clib/signal_stack.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "clib/leftover_removal.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

// Deeper and deeper until the stack runs out (long before the bound); the
// frame's bytes are used after the call, so that no compiler turns it into
// a loop.
volatile int deepest = 1 << 30;

__attribute__((noinline)) int overrun(int depth) {
  volatile char frame[1024];
  frame[depth % sizeof frame] = char(depth);
  if (depth >= deepest) return 0;
  return overrun(depth + 1) + frame[(depth * 7) % sizeof frame];
}

// A stack overflow ends the process by SIGSEGV with the listed files gone,
// on the main thread, on a thread that listed a file, and on a worker of an
// OpenMP region that gives its threads their stacks, as the integral frames
// do (a worker that listed nothing): without a stack of its own the handler
// cannot run, and the kernel ends the process at once.
TEST(SignalStack, AStackOverflowIsCleanedUpLikeAnyFault) {
  enum class Where { Main, ListingThread, TeamThread };
  const struct {
    const char* name;
    Where where;
  } cases[] = {{"main thread", Where::Main},
               {"a thread that listed a file", Where::ListingThread},
               {"a thread of the OpenMP team", Where::TeamThread}};
  constexpr int kHandledByAnother = 76;
  for (const auto& c : cases) {
    tavro_test::TempDir tmp;
    const tavro_test::RunResult run = tavro_test::run_in_child([&] {
      struct sigaction before {};
      ::sigaction(SIGSEGV, nullptr, &before);
      if ((before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_DFL) std::_Exit(kHandledByAnother);
      static std::string path, other;
      if (clib::create_listed_unique(tmp.file("result."), 0600, path) < 0) std::_Exit(99);
      switch (c.where) {
        case Where::Main:
          std::_Exit(overrun(0));
        case Where::ListingThread:
          std::thread([&] {
            if (clib::create_listed_unique(tmp.file("scratch."), 0600, other) < 0) std::_Exit(99);
            std::_Exit(overrun(0));
          }).join();
          break;
        case Where::TeamThread:
#pragma omp parallel num_threads(2)
          {
            clib::give_this_thread_a_signal_stack();
            if (omp_get_thread_num() != 0) std::_Exit(overrun(0));
            ::sleep(30);  // the other member overruns meanwhile
          }
          break;
      }
      std::_Exit(98);
    });
    if (run.exited && run.status == kHandledByAnother) continue;  // the sanitizer's SIGSEGV
    EXPECT_EQ(run.signal, SIGSEGV) << c.name << ": status " << run.status;
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << c.name;
  }
}

}  // namespace
