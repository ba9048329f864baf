// Linked with the program's runtime defaults: prints what the OpenMP runtime
// took (its settings, on standard error), what OpenBLAS's thread-timeout
// and thread-count lookups get, and whether the environment itself holds the wait policy.
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

int main() {
  omp_display_env(1);
  const char* timeout = std::getenv("OPENBLAS_THREAD_TIMEOUT");
  std::printf("timeout=%s\n", timeout ? timeout : "(none)");
  const char* blas_threads = std::getenv("OPENBLAS_NUM_THREADS");
  std::printf("blas threads=%s\n", blas_threads ? blas_threads : "(none)");
  bool in_environment = false;
  for (char** e = environ; *e; ++e) in_environment |= std::strncmp(*e, "OMP_WAIT_POLICY=", 16) == 0;
  std::printf("policy in environment=%d\n", in_environment ? 1 : 0);
  return 0;
}
