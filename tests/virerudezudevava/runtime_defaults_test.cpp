// The program's defaults for its threading runtimes: the OpenMP runtime
// sleeps at once instead of polling (spin count 0), OpenBLAS's workers get
// the short timeout and OpenBLAS starts on one thread, unless the user chose
// otherwise; the environment
// handed to child processes stays the user's.
#include <gtest/gtest.h>

#include <string>

#include "run_capture.h"
#include "scoped_env.h"

namespace {

struct Case {
  const char* wait_policy;  // null: unset
  const char* spin_count;
  const char* timeout;
  const char* omp_threads;
  const char* want_spin;  // as the OpenMP runtime reports it
  const char* want_timeout;
  const char* want_blas_threads;
  bool want_policy_in_environment;
};

const Case kCases[] = {
    {nullptr, nullptr, nullptr, nullptr, "GOMP_SPINCOUNT = '0'", "timeout=4", "blas threads=1", false},
    {"ACTIVE", nullptr, nullptr, nullptr, "GOMP_SPINCOUNT = '30000000000'", "timeout=4",
     "blas threads=1", true},
    {nullptr, "1234", "20", "3", "GOMP_SPINCOUNT = '1234'", "timeout=20", "blas threads=(none)",
     false},
};

}  // namespace

TEST(RuntimeDefaults, PassiveWaitShortBlasTimeoutAndOneBlasThreadUnlessTheUserSetThem) {
  for (const Case& c : kCases) {
    tavro_test::ScopedEnv policy("OMP_WAIT_POLICY", c.wait_policy);
    tavro_test::ScopedEnv spin("GOMP_SPINCOUNT", c.spin_count);
    tavro_test::ScopedEnv timeout("OPENBLAS_THREAD_TIMEOUT", c.timeout);
    tavro_test::ScopedEnv omp_threads("OMP_NUM_THREADS", c.omp_threads);
    tavro_test::ScopedEnv blas_threads("OPENBLAS_NUM_THREADS", nullptr);
    const tavro_test::RunResult r = tavro_test::run_program(PROBE_EXE, {});
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    const std::string label = std::string("policy ") + (c.wait_policy ? c.wait_policy : "unset") +
                              ", spin count " + (c.spin_count ? c.spin_count : "unset");
    EXPECT_NE(r.err.find(c.want_spin), std::string::npos) << label << "\n" << r.err;
    EXPECT_NE(r.out.find(c.want_timeout), std::string::npos) << label << "\n" << r.out;
    EXPECT_NE(r.out.find(c.want_blas_threads), std::string::npos) << label << "\n" << r.out;
    EXPECT_NE(r.out.find(std::string("policy in environment=") +
                         (c.want_policy_in_environment ? "1" : "0")),
              std::string::npos)
        << label;
  }
}
