// Defaults for the threading runtimes the programs link, suited to a node
// shared with other jobs. Both runtimes look their settings up with getenv
// once, while the process is being loaded and before any code of the
// program runs, so the program supplies its defaults through its own
// getenv, which the runtimes' lookups reach (a definition in the executable
// comes first). A variable the user set is returned as set; the
// environment itself is not changed, so child processes see what the user
// gave.
//
//  - OpenMP (GNU runtime): threads that finish a parallel region or reach a
//    barrier early would otherwise keep a core busy polling for a while
//    (300000 rounds) before they sleep; on a busy node that time is taken
//    from the threads that still have work. Passive waiting sleeps at once.
//  - OpenBLAS on POSIX threads: its workers poll for new work for about a
//    tenth of a second after starting and after every threaded call (the
//    "thread timeout", 2^28 cycles); 2^4 makes them sleep almost at once.
//    Workers that are needed again are woken, which costs microseconds.
//  - OpenBLAS starts on one thread: its pool of workers (one per core) would
//    be created at load time and joined at exit, each of them having to get
//    a core on a busy node, while most runs never use it; the program raises
//    the count where it wants threads (blas_threads.h). Unless the user set
//    OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS or OMP_NUM_THREADS.
//
// Linked into the programs only (qev_overlap has it too; the libraries' tests
// run with the runtimes' own defaults).
#include <cstring>

#include "user_environment.h"

namespace {

using vv::user_environment;
using vv::user_set;

char kPassive[] = "PASSIVE";
char kShortTimeout[] = "4";
char kOneThread[] = "1";

}  // namespace

extern "C" char* getenv(const char* name) {
  if (char* set = user_environment(name)) return set;
  // A spin count of the user's own choice stands in for a wait policy.
  if (std::strcmp(name, "OMP_WAIT_POLICY") == 0 && !user_environment("GOMP_SPINCOUNT")) return kPassive;
  if (std::strcmp(name, "OPENBLAS_THREAD_TIMEOUT") == 0) return kShortTimeout;
  if (std::strcmp(name, "OPENBLAS_NUM_THREADS") == 0 && !user_set("GOTO_NUM_THREADS") &&
      !user_set("OMP_NUM_THREADS"))
    return kOneThread;
  return nullptr;
}
