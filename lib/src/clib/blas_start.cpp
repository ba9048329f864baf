#include "clib/blas_start.h"

#include <fcntl.h>
#include <omp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/program_start.h"

extern "C" {
// OpenBLAS's own: its thread count, and its buffer table (the buffers stay
// mapped once made, and any later call takes a free one).
void openblas_set_num_threads(int);
int openblas_get_num_threads(void);
void* blas_memory_alloc(int);
void blas_memory_free(void*);
}

namespace {

// What OpenBLAS maps for each of its threads at start-up and for each
// thread that calls it (measured: one anonymous map of 128 MiB each).
constexpr long kBufferKB = 128 * 1024;

// Room for what the BLAS allocates beside its buffers at start-up.
constexpr long kSlackKB = 4 * 1024;

// The address-space limit and what it leaves of it now, in KB; no limit:
// both -1.
struct AddressSpace {
  long limit_kb = -1;
  long free_kb = -1;
};

AddressSpace address_space() {
  AddressSpace space;
  struct rlimit r;
  if (::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return space;
  long pages = 0;
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  if (fd >= 0) {
    char text[128] = {};
    if (::read(fd, text, sizeof text - 1) > 0) pages = std::atol(text);
    ::close(fd);
  }
  space.limit_kb = long(r.rlim_cur / 1024);
  space.free_kb = std::max(0L, space.limit_kb - pages * (::sysconf(_SC_PAGESIZE) / 1024));
  return space;
}

[[noreturn]] void refuse_limit(long need_kb, const AddressSpace& space, int threads, const char* program = nullptr) {
  char message[320];
  std::snprintf(message, sizeof message,
                "lack of memory: the address-space limit (ulimit -v) of %ld KB leaves %ld KB, less than the %ld KB "
                "the BLAS needs for %d thread%s (set a higher limit, or fewer threads with OMP_NUM_THREADS)",
                space.limit_kb, space.free_kb, need_kb, threads, threads == 1 ? "" : "s");
  clib::refuse_start(message, program);
}

// A variable of the environment `envp` (the C library's getenv does not
// see it yet as the earliest start-up code runs), or null.
const char* variable(char** envp, const char* name) {
  const std::size_t length = std::strlen(name);
  for (char** e = envp; e && *e; ++e)
    if (std::strncmp(*e, name, length) == 0 && (*e)[length] == '=') return *e + length + 1;
  return nullptr;
}

// The number of threads the BLAS makes buffers for as it starts, by its
// own rule: OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS or OMP_NUM_THREADS (the
// first number in it), the first of them set, no more than the processors
// the process may run on.
int blas_threads_at_start(char** envp) {
  cpu_set_t mask;
  int processors = 1;
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) processors = std::max(1, CPU_COUNT(&mask));
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"}) {
    const char* value = variable(envp, name);
    const int n = value ? std::atoi(value) : 0;
    if (n > 0) return std::min(n, processors);
  }
  return processors;
}

// Before the BLAS's initialiser, which would spin for ever where the limit
// cannot hold its threads' buffers.
void check_blas_start(int argc, char** argv, char** envp) {
  const AddressSpace space = address_space();
  if (space.limit_kb < 0) return;
  const int threads = blas_threads_at_start(envp);
  const long need_kb = threads * kBufferKB + kSlackKB;
  if (space.free_kb < need_kb) refuse_limit(need_kb, space, threads, argc > 0 ? argv[0] : "");
}

__attribute__((section(".preinit_array"), used)) void (*const kCheckBlasStart)(int, char**, char**) =
    check_blas_start;

long thread_stack_kb() {
  pthread_attr_t attr;
  std::size_t bytes = 8u << 20;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &bytes);
    ::pthread_attr_destroy(&attr);
  }
  return long(bytes / 1024) + 4;  // and its guard page
}

}  // namespace

namespace clib {

int start_blas_program(bool team_calls_blas) {
  int team = start_program();
  const int at_start = openblas_get_num_threads();
  const AddressSpace space = address_space();
  const bool limited = space.limit_kb >= 0;
  if (limited) {
    const int callers = team_calls_blas ? team : 1;
    // A team larger than the BLAS's makes it map buffers for the
    // difference, at its next call; the calling threads want one each and
    // the team's threads their stacks.
    const long need_kb = std::max(0, team - at_start) * kBufferKB + callers * kBufferKB +
                         (team - 1) * thread_stack_kb() + kSlackKB;
    if (space.free_kb < need_kb) refuse_limit(need_kb, space, team);
  }
  // The BLAS sizes its threaded work for this count; it also sets the
  // program's default team (lowered to the BLAS's most, if that is less).
  openblas_set_num_threads(team);
  team = omp_get_max_threads();
  if (!limited) return team;
  const int callers = team_calls_blas ? team : 1;
  // Each caller holds its buffer until all have theirs, so that the table
  // ends with as many as can be in use at once.
#pragma omp parallel num_threads(callers)
  {
    void* buffer = blas_memory_alloc(0);
#pragma omp barrier
    blas_memory_free(buffer);
  }
  return team;
}

}  // namespace clib
