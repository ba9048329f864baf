#include "blas_threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>

#include "clib/core_count.h"
#include "user_environment.h"

// OpenBLAS's controls; weak, so that other BLAS libraries link as well.
extern "C" {
void openblas_set_num_threads(int) __attribute__((weak));
int openblas_get_num_threads(void) __attribute__((weak));
int openblas_get_parallel(void) __attribute__((weak));
int blas_thread_shutdown_(void) __attribute__((weak));
}

namespace vv {

namespace {

constexpr int kThreadedLuMinN = 768;

// OpenBLAS reports 0 for a sequential build, 1 for POSIX threads, 2 for OpenMP.
bool blas_has_own_thread_pool() {
  return openblas_get_parallel && openblas_get_parallel() == 1 && openblas_get_num_threads &&
         openblas_set_num_threads;
}

// The user's own settings, not the program's defaults (runtime_defaults.cpp).
bool thread_count_from_environment() {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    if (user_set(name)) return true;
  return false;
}

}  // namespace

SingleThreadedBlas::SingleThreadedBlas() {
  if (!blas_has_own_thread_pool()) return;
  previous_ = openblas_get_num_threads();
  openblas_set_num_threads(1);
  stop_idle_blas_threads();
}

SingleThreadedBlas::~SingleThreadedBlas() {
  if (previous_ > 1) openblas_set_num_threads(previous_);
}

LuBlasThreads::LuBlasThreads(int n) {
  if (!blas_has_own_thread_pool() || thread_count_from_environment()) return;
  // One idle core is left as a margin: the factorisation stalls as soon as
  // any of its threads has to wait for a core.
  const int wanted =
      n < kThreadedLuMinN ? 1 : std::clamp(clib::idle_cores() - 1, 1, std::max(1, clib::online_cores() / 2));
  previous_ = openblas_get_num_threads();
  // The library starts its workers when the count rises above its pool.
  openblas_set_num_threads(wanted);
}

LuBlasThreads::~LuBlasThreads() {
  if (previous_ > 0) openblas_set_num_threads(previous_);
}

void stop_idle_blas_threads() {
  const bool main_thread = syscall(SYS_gettid) == getpid();
  if (main_thread && blas_has_own_thread_pool() && blas_thread_shutdown_) blas_thread_shutdown_();
}

}  // namespace vv
