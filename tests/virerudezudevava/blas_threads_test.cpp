// Keeping the BLAS library to one thread for the batch loop: the loop's own
// thread count must survive it, LAPACK must give the same factors inside the
// loop as alone, and the library must work threaded again afterwards (its
// idle workers are ended in between). The team chosen for one calculation
// on a shared node stays within the idle cores, yields to the user's
// setting and is restored.
#include "blas_threads.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <vector>

#include "clib/core_count.h"
#include "core_load.h"
#include "lapack_routines.h"
#include "scoped_env.h"

extern "C" {
int openblas_get_num_threads(void) __attribute__((weak));
int openblas_get_parallel(void) __attribute__((weak));
void openblas_set_num_threads(int) __attribute__((weak));
}

namespace {

// LU factors of a fixed, well-conditioned n x n matrix.
std::vector<double> lu_factors(int n) {
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (size_t i = 0; i < a.size(); ++i)
    a[i] = (i / n == i % n ? 4.0 : 0.0) + 1e-3 * static_cast<double>((i * 7919) % 1000);
  std::vector<int> pivots(static_cast<size_t>(n));
  int info = -1;
  dgetrf_(&n, &n, a.data(), &n, pivots.data(), &info);
  EXPECT_EQ(info, 0);
  return a;
}

int blas_threads() { return openblas_get_num_threads ? openblas_get_num_threads() : 1; }

}  // namespace

TEST(SingleThreadedBlas, LeavesTheLoopItsThreadsAndGivesTheSameFactors) {
  const int n = 300;
  const int loop_threads = omp_get_max_threads();
  const int library_threads = blas_threads();
  std::vector<std::vector<double>> inside(4);
  {
    vv::SingleThreadedBlas guard;
    EXPECT_EQ(omp_get_max_threads(), loop_threads);
    const std::vector<double> alone = lu_factors(n);
#pragma omp parallel for schedule(static)
    for (int k = 0; k < 4; ++k) inside[static_cast<size_t>(k)] = lu_factors(n);
    for (const std::vector<double>& f : inside) EXPECT_EQ(f, alone);
  }
  EXPECT_EQ(blas_threads(), library_threads);
  EXPECT_EQ(omp_get_max_threads(), loop_threads);

  vv::stop_idle_blas_threads();
  const std::vector<double> again = lu_factors(n);  // the library restarts its workers
  EXPECT_EQ(again.size(), inside[0].size());
}

// Linked as the program links OpenBLAS: from an archive, a control that
// nothing else refers to would be left out and the guard would do nothing.
TEST(SingleThreadedBlas, OneBlasThreadInsideWhereTheLibraryKeepsAPool) {
  if (!openblas_get_num_threads) GTEST_SKIP() << "not OpenBLAS";
  ASSERT_TRUE(openblas_get_parallel && openblas_set_num_threads) << "OpenBLAS's thread controls not linked";
  if (openblas_get_parallel() != 1) GTEST_SKIP() << "OpenBLAS without a pool of its own";
  const int before = blas_threads();
  openblas_set_num_threads(3);
  {
    vv::SingleThreadedBlas guard;
    EXPECT_EQ(blas_threads(), 1);
    const std::vector<double> f = lu_factors(200);
    EXPECT_EQ(f.size(), 200u * 200u);
  }
  EXPECT_EQ(blas_threads(), 3);
  openblas_set_num_threads(before);
}

TEST(IdleCoreTeam, TeamWithinTheIdleCoresUnlessTheUserSetIt) {
  const int cores = clib::online_cores();
  const int idle = clib::idle_cores();
  EXPECT_GE(idle, 1);
  EXPECT_LE(idle, cores);
  const int before = omp_get_max_threads();
  {
    tavro_test::ScopedEnv unset("OMP_NUM_THREADS", nullptr);
    vv::IdleCoreTeam team;
    EXPECT_GE(omp_get_max_threads(), 1);
    EXPECT_LE(omp_get_max_threads(), std::min(before, cores));
  }
  EXPECT_EQ(omp_get_max_threads(), before);
  {
    tavro_test::ScopedEnv set("OMP_NUM_THREADS", "2");
    vv::IdleCoreTeam team;
    EXPECT_EQ(omp_get_max_threads(), before);
  }
}
