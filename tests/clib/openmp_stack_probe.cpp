// Prints two figures, in KB with the guard page: the team's stack as the
// start-up reads the settings, and the stack the OpenMP runtime really gave
// a thread of its team, as the threads' library reports it. Run in a
// process of its own, since both the runtime and the threads' library read
// their settings (the environment, the stack limit) as the process starts.
#include <omp.h>
#include <pthread.h>

#include <cstdio>

#include "clib/openmp_stack.h"

int main() {
  std::size_t size = 0, guard = 0;
#pragma omp parallel num_threads(2)
  if (omp_get_thread_num() == 1) {
    pthread_attr_t attr;
    if (::pthread_getattr_np(::pthread_self(), &attr) == 0) {
      ::pthread_attr_getstacksize(&attr, &size);
      ::pthread_attr_getguardsize(&attr, &guard);
      ::pthread_attr_destroy(&attr);
    }
  }
  std::printf("%ld %zu\n", clib::openmp_thread_stack_kb(), (size + guard) / 1024);
  return size > 0 ? 0 : 1;
}
