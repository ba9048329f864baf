// Defaults for the threading runtimes the program links, suited to a node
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
//
// Linked into the program only (the libraries' tests run with the runtimes'
// own defaults).
#include <cstring>

extern char** environ;

namespace {

char* lookup(const char* name) {
  const std::size_t length = std::strlen(name);
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, name, length) == 0 && (*e)[length] == '=') return *e + length + 1;
  return nullptr;
}

char kPassive[] = "PASSIVE";
char kShortTimeout[] = "4";

}  // namespace

extern "C" char* getenv(const char* name) {
  if (char* set = lookup(name)) return set;
  // A spin count of the user's own choice stands in for a wait policy.
  if (std::strcmp(name, "OMP_WAIT_POLICY") == 0 && !lookup("GOMP_SPINCOUNT")) return kPassive;
  if (std::strcmp(name, "OPENBLAS_THREAD_TIMEOUT") == 0) return kShortTimeout;
  return nullptr;
}
