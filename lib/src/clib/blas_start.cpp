#include "clib/blas_start.h"

#include <fcntl.h>
#include <omp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "clib/program_start.h"

extern "C" {
// OpenBLAS's own (Debian's 0.3.21, OpenMP build): the most threads it has
// buffers for and the count it runs on. Its initialiser reads its count
// from the environment and the configured processors (not the affinity
// mask) unless these are already set, and maps one buffer per thread.
extern int blas_num_threads;
extern int blas_cpu_number;
// Sets the count (and the program's default team), mapping the buffers of
// any thread it adds.
void goto_set_num_threads(int);
// The buffer table: a buffer stays mapped once made, and any later call
// takes a free one.
void* blas_memory_alloc(int);
void blas_memory_free(void*);
}

namespace {

// What OpenBLAS maps for each of its threads and for each thread that
// calls it (measured: one anonymous map of 128 MiB each).
constexpr long kBufferKB = 128 * 1024;

// Room for what the BLAS and the runtime allocate beside the buffers.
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

// Ends the run unless the limit leaves `room_kb` now, else returns what it
// leaves; the message gives `need_kb` (what the rest of the start-up still
// maps) and `what` it is for.
long make_room(long room_kb, long need_kb, const char* what, const char* advice, const char* program = nullptr) {
  const AddressSpace space = address_space();
  if (space.limit_kb < 0 || space.free_kb >= room_kb) return space.free_kb;
  char message[400];
  std::snprintf(message, sizeof message,
                "lack of memory: the address-space limit (ulimit -v) of %ld KB leaves %ld KB, less than the %ld KB "
                "%s (set a higher limit%s)",
                space.limit_kb, space.free_kb, std::max(need_kb, room_kb), what, advice);
  clib::refuse_start(message, program);
}

// The BLAS starts on one thread whatever the node: its initialiser then
// maps one buffer, checked here, and never the buffer it would retry for
// ever. The count grows later, where the program knows its team.
void start_blas_on_one_thread(int argc, char** argv, char**) {
  blas_num_threads = blas_cpu_number = 1;
  make_room(kBufferKB + kSlackKB, 0, "the BLAS needs as it starts", "", argc > 0 ? argv[0] : "");
}

__attribute__((section(".preinit_array"), used)) void (*const kStartBlasOnOneThread)(int, char**, char**) =
    start_blas_on_one_thread;

// libgomp's stack size for the team's threads, by its own rule
// (OMP_STACKSIZE, else GOMP_STACKSIZE: a number and a unit B, K, M or G,
// K if none), else the threads' default; with its guard page.
long thread_stack_kb() {
  for (const char* name : {"OMP_STACKSIZE", "GOMP_STACKSIZE"}) {
    const char* value = std::getenv(name);
    if (!value) continue;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(value, &end, 10);
    if (end == value) continue;
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    const int unit = std::tolower(static_cast<unsigned char>(*end));
    const double kb = unit == 'b' ? n / 1024.0 : unit == 'm' ? n * 1024.0 : unit == 'g' ? n * 1048576.0 : double(n);
    return long(std::min(kb, 1e15)) + 4;
  }
  pthread_attr_t attr;
  std::size_t bytes = 8u << 20;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &bytes);
    ::pthread_attr_destroy(&attr);
  }
  return long(bytes / 1024) + 4;
}

// The advice for a team too large for the limit: the setting that made
// its size.
const char* fewer_threads() {
  const char* limit = std::getenv("OMP_THREAD_LIMIT");
  if (limit && *limit && omp_get_thread_limit() <= omp_get_max_threads())
    return ", or fewer threads with OMP_THREAD_LIMIT";
  const char* count = std::getenv("OMP_NUM_THREADS");
  if (count && *count) return ", or fewer threads with OMP_NUM_THREADS";
  return ", or fewer cores (the affinity mask) or threads (OMP_NUM_THREADS)";
}

// Maps one more of the `left` buffers the start-up still needs through
// `map` (false: the BLAS took no more), after checking that the limit
// leaves room for one of `buffer_kb`. The first map shows what a buffer
// really takes, and every later check asks for that if it is more: a BLAS
// built with larger buffers is refused, not left to retry for ever.
template <class Map>
bool map_one_buffer(bool limited, long& buffer_kb, int left, const char* what, const char* advice, Map map) {
  if (!limited) return map();
  const long before_kb = make_room(buffer_kb + kSlackKB, left * buffer_kb + kSlackKB, what, advice);
  const bool mapped = map();
  buffer_kb = std::max(buffer_kb, before_kb - address_space().free_kb);
  return mapped;
}

}  // namespace

namespace clib {

int start_blas_program(bool team_calls_blas) {
  int team = start_program();
  const bool limited = address_space().limit_kb >= 0;
  const char* advice = team > 1 ? fewer_threads() : "";
  char what[96];
  // Under a limit, the team's threads start first, their stacks counted
  // where their size is known; what the limit then leaves is read before
  // each buffer, so that no model of the rest can let the BLAS retry.
  if (limited && team > 1) {
    const long stacks_kb = (team - 1) * thread_stack_kb();
    std::snprintf(what, sizeof what, "the stacks of a team of %d threads need", team);
    char stack_advice[128];
    std::snprintf(stack_advice, sizeof stack_advice, ", smaller stacks (OMP_STACKSIZE)%s", advice);
    make_room(stacks_kb + kSlackKB, stacks_kb + kSlackKB, what, stack_advice);
    // (an empty region is compiled away)
    int started = 0;
#pragma omp parallel num_threads(team) reduction(+ : started)
    started += 1;
    (void)started;
  }
  // A team that calls the BLAS keeps it on one thread (each call then runs
  // on its caller alone); otherwise the BLAS runs on the team, one thread
  // (and buffer) added at a time.
  const int blas_threads = team_calls_blas ? 1 : team;
  const int callers = team_calls_blas ? team : 1;
  std::snprintf(what, sizeof what, "the BLAS's buffers for a team of %d thread%s still need", team,
                team == 1 ? "" : "s");
  long buffer_kb = kBufferKB;
  for (int k = blas_cpu_number + 1; k <= blas_threads; ++k) {
    const bool added = map_one_buffer(limited, buffer_kb, blas_threads - k + 1 + callers, what, advice, [k] {
      goto_set_num_threads(k);
      return blas_cpu_number >= k;
    });
    if (!added) break;  // the BLAS's most
  }
  team = omp_get_max_threads();
  if (!limited) return team;
  // A buffer for each thread that can call at once, held until all are
  // mapped, so that the table ends with as many as can be in use together.
  std::vector<void*> held;
  for (int c = 0; c < callers; ++c)
    map_one_buffer(true, buffer_kb, callers - c, what, advice, [&held] {
      held.push_back(blas_memory_alloc(0));
      return true;
    });
  for (void* buffer : held) blas_memory_free(buffer);
  return team;
}

}  // namespace clib
