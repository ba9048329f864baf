// The team's stack size as the start-up reads it, against what the OpenMP
// runtime really gives a thread for the same settings.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "run_capture.h"

namespace {

// Our figure and the runtime's, from the probe run under `setup`.
void expect_as_the_runtime(const std::function<void()>& setup) {
  const tavro_test::RunResult probe = tavro_test::run_program_with_setup(OPENMP_STACK_PROBE, {}, "", setup);
  ASSERT_TRUE(probe.exited && probe.status == 0) << probe.err;
  char* rest = nullptr;
  const long ours = std::strtol(probe.out.c_str(), &rest, 10);
  EXPECT_EQ(ours, std::strtol(rest, nullptr, 10)) << probe.out;
}

TEST(OpenMPStack, ReadAsTheRuntimeReadsIt) {
  struct Setting {
    const char* omp;   // OMP_STACKSIZE (null: unset)
    const char* gomp;  // GOMP_STACKSIZE (null: unset)
  };
  const Setting settings[] = {
      {nullptr, nullptr},
      // the grammar: a number, a unit of B, K, M or G in any case, blanks
      {"64", nullptr}, {"100", nullptr}, {" 8M ", nullptr}, {"8 m", nullptr}, {"16384b", nullptr},
      {"1g", nullptr}, {"+20", nullptr},
      // rejected: the default counts
      {"1000MB", nullptr}, {"1T", nullptr}, {"100000000000000000000", nullptr}, {"-5", nullptr},
      {"0x10", nullptr}, {"1M2", nullptr}, {"abc", nullptr}, {"", nullptr}, {"20000000000000000G", nullptr},
      // below the threads' minimum: the default, however written
      {"4", nullptr}, {"8K", nullptr}, {"0", nullptr},
      // GOMP_STACKSIZE only where OMP_STACKSIZE is unset or rejected
      {nullptr, "16M"}, {"bad", "16M"}, {"4M", "16M"}, {"4", "16M"}, {nullptr, "2000"},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(std::string("OMP_STACKSIZE ") + (s.omp ? "'" + std::string(s.omp) + "'" : "unset") +
                 ", GOMP_STACKSIZE " + (s.gomp ? "'" + std::string(s.gomp) + "'" : "unset"));
    expect_as_the_runtime([s] {
      for (const auto& [name, value] : {std::pair{"OMP_STACKSIZE", s.omp}, std::pair{"GOMP_STACKSIZE", s.gomp}}) {
        if (value) {
          ::setenv(name, value, 1);
        } else {
          ::unsetenv(name);
        }
      }
    });
  }
}

// Unset, the size follows the stack limit the process started with (a
// node's `ulimit -s`), or a fixed one where there is no limit.
TEST(OpenMPStack, TheDefaultFollowsTheStackLimit) {
  for (const rlim_t kb : {rlim_t(1000), rlim_t(65536), RLIM_INFINITY}) {
    SCOPED_TRACE(kb == RLIM_INFINITY ? std::string("ulimit -s unlimited") : "ulimit -s " + std::to_string(kb));
    expect_as_the_runtime([kb] {
      ::unsetenv("OMP_STACKSIZE");
      ::unsetenv("GOMP_STACKSIZE");
      struct rlimit r;
      ::getrlimit(RLIMIT_STACK, &r);
      r.rlim_cur = kb == RLIM_INFINITY ? kb : kb * 1024;
      if (r.rlim_max != RLIM_INFINITY && r.rlim_cur > r.rlim_max) r.rlim_cur = r.rlim_max;
      ::setrlimit(RLIMIT_STACK, &r);
    });
  }
}

}  // namespace
