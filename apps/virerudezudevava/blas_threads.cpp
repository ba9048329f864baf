#include "blas_threads.h"

#include <sys/syscall.h>
#include <unistd.h>

// OpenBLAS's controls; weak, so that other BLAS libraries link as well.
extern "C" {
void openblas_set_num_threads(int) __attribute__((weak));
int openblas_get_num_threads(void) __attribute__((weak));
int openblas_get_parallel(void) __attribute__((weak));
int blas_thread_shutdown_(void) __attribute__((weak));
}

namespace vv {

namespace {

// OpenBLAS reports 0 for a sequential build, 1 for POSIX threads, 2 for OpenMP.
bool blas_has_own_thread_pool() {
  return openblas_get_parallel && openblas_get_parallel() == 1 && openblas_get_num_threads &&
         openblas_set_num_threads;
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

void stop_idle_blas_threads() {
  const bool main_thread = syscall(SYS_gettid) == getpid();
  if (main_thread && blas_has_own_thread_pool() && blas_thread_shutdown_) blas_thread_shutdown_();
}

}  // namespace vv
