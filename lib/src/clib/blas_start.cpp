#include "clib/blas_start.h"

#include <malloc.h>
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "clib/memory_room.h"
#include "clib/openmp_stack.h"
#include "clib/program_start.h"

extern "C" {
// OpenBLAS's own (Debian's 0.3.21, OpenMP build): the most threads it has
// buffers for and the count it runs on. Its initialiser reads its count
// from the environment and the configured processors (not the affinity
// mask) unless these are already set, and maps one buffer per thread
// unless its server is marked started.
extern int blas_num_threads;
extern int blas_cpu_number;
extern int blas_server_avail;
// What the initialiser would have done then: a buffer for each of the
// count's threads.
int blas_thread_init();
// Sets the count (and the program's default team), mapping the buffers of
// any thread it adds.
void goto_set_num_threads(int);
// The buffer table: a buffer stays mapped once made, and any later call
// takes a free one; null where the table is full.
void* blas_memory_alloc(int);
void blas_memory_free(void*);
}

namespace {

// What OpenBLAS maps for each of its threads and for each thread that
// calls it (measured: one anonymous map of 128 MiB each).
constexpr long kBufferKB = 128 * 1024;

// Room for what the BLAS and the runtime allocate beside the buffers.
constexpr long kSlackKB = 4 * 1024;

// The BLAS, when it cannot map a buffer, tries again for ever. So its
// initialiser, which runs before main and before the runtime knows the
// team, maps nothing: it finds its count set to one thread and its server
// marked started, and main() maps what it would have, once the room for
// the whole start-up is known to be there.
void defer_blas_buffers(int, char**, char**) {
  blas_num_threads = blas_cpu_number = 1;
  blas_server_avail = 1;
}

__attribute__((section(".preinit_array"), used)) void (*const kDeferBlasBuffers)(int, char**, char**) =
    defer_blas_buffers;

// The advice for a team too large for the room: the setting that made its
// size.
const char* fewer_threads() {
  const char* limit = std::getenv("OMP_THREAD_LIMIT");
  if (limit && *limit && omp_get_thread_limit() <= omp_get_max_threads())
    return ", or fewer threads with OMP_THREAD_LIMIT";
  const char* count = std::getenv("OMP_NUM_THREADS");
  if (count && *count) return ", or fewer threads with OMP_NUM_THREADS";
  return ", or fewer cores (the affinity mask) or threads (OMP_NUM_THREADS)";
}

// What the start-up still maps; its refusal says so in its own words.
struct StartUp {
  int team = 1;
  bool past_the_stacks = false;  // the team has started (or has none to start)
  long stacks_kb = 0;  // the team's, until it has started
  int buffers = 0;     // the BLAS's still to map
  long buffer_kb = kBufferKB;

  long rest_kb() const { return stacks_kb + buffers * buffer_kb + kSlackKB; }

  // Ends the run unless the kernel would map the whole rest now. The
  // figure is all of it, so that a limit raised by the shortfall passes;
  // fewer threads or smaller stacks are advised only where one thread's
  // start-up (its buffer and a caller's) would fit.
  void refuse_without_room() const {
    const long need = rest_kb();
    if (clib::room_for(need)) return;
    const clib::Shortage s = clib::shortage_below(need);
    const bool one_fits = team > 1 && s.room_kb >= 2 * buffer_kb + kSlackKB;
    char of[48] = "";
    if (s.limit_kb >= 0) std::snprintf(of, sizeof of, " of %ld KB", s.limit_kb);
    char advice[160] = "";
    if (one_fits)
      std::snprintf(advice, sizeof advice, "%s%s", stacks_kb > 0 ? ", smaller stacks (OMP_STACKSIZE)" : "",
                    fewer_threads());
    const char* plural = team == 1 ? "" : "s";
    char what[120];
    if (!past_the_stacks) {
      std::snprintf(what, sizeof what, "the stacks and the BLAS's buffers of a team of %d thread%s need", team, plural);
    } else {
      std::snprintf(what, sizeof what, "the BLAS's buffers for a team of %d thread%s still need", team, plural);
    }
    char message[480];
    std::snprintf(message, sizeof message,
                  "lack of memory: %s%s leaves %ld KB, less than the %ld KB %s (set a higher limit%s)", s.limit, of,
                  s.room_kb, need, what, advice);
    clib::refuse_start(message);
  }
};

}  // namespace

namespace clib {

int start_blas_program(bool team_calls_blas) {
  const int team = start_program();
  const bool limited = memory_limited();
  // A thread's own heap (one of malloc's arenas) reserves 64 MiB of address
  // space at its first allocation, whenever that comes and however many
  // threads happen to contend: under a limit it would take the room the
  // run's own blocks need, so all threads share the main heap there. (Not
  // elsewhere: vantor_twostate's workers then wait for its lock, 5% of a
  // run.)
  if (limited) mallopt(M_ARENA_MAX, 1);
  // A team that calls the BLAS keeps it on one thread (each call then runs
  // on its caller alone); otherwise the BLAS runs on the team.
  const int blas_threads = team_calls_blas ? 1 : team;
  const int callers = team_calls_blas ? team : 1;
  StartUp start;
  start.team = team;
  start.stacks_kb = (team - 1) * openmp_thread_stack_kb();
  start.buffers = blas_threads + callers;
  start.refuse_without_room();
  // Under a limit the team's threads start first, their stacks mapped
  // before the run maps anything of its own. Without one the runtime starts
  // them when a region first needs them: a step with a smaller team ends the
  // threads beyond it, and a full team started here would be started twice.
  // (An empty region is compiled away.)
  if (team > 1 && limited) {
    int started = 0;
#pragma omp parallel num_threads(team) reduction(+ : started)
    started += 1;
    (void)started;
  }
  start.past_the_stacks = true;
  start.stacks_kb = 0;
  // The first buffer shows what one really takes, where the room is near
  // enough to tell: a BLAS built with larger buffers is then refused, not
  // left to retry for ever.
  const long cap_kb = 2 * start.rest_kb();
  const long before_kb = largest_room_kb(cap_kb);
  blas_thread_init();
  if (before_kb < cap_kb) start.buffer_kb = std::max(start.buffer_kb, before_kb - largest_room_kb(cap_kb));
  start.buffers -= 1;
  for (int k = 2; k <= blas_threads; ++k, start.buffers -= 1) {
    start.refuse_without_room();
    goto_set_num_threads(k);
    if (blas_cpu_number < k) break;  // the BLAS's most
  }
  // A buffer for each thread that can call at once, held until all are
  // mapped, so that the table ends with as many as can be in use together
  // and no call in the run has to map one.
  start.buffers = callers;
  std::vector<void*> held;
  held.reserve(std::size_t(callers));  // within the slack, before the maps
  for (int c = 0; c < callers; ++c, start.buffers -= 1) {
    start.refuse_without_room();
    void* buffer = blas_memory_alloc(0);
    if (!buffer) break;  // the table's most
    held.push_back(buffer);
  }
  for (void* buffer : held) blas_memory_free(buffer);
  return omp_get_max_threads();
}

}  // namespace clib
