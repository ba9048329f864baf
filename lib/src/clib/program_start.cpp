#include "clib/program_start.h"

#include <errno.h>
#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A closed 0, 1 or 2 would be the lowest free descriptor, and the first
// file the run opens (a result's temporary, a scratch file, the report)
// would become standard output or error: the run's messages would end up in
// it. The descriptors are checked in order, so the lowest free one is the
// one being opened.
void open_closed_standard_streams(int, char**, char**) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) {  // no /dev/null: the run's files could not be kept apart from its streams
      static const char kNoNull[] = "cannot open /dev/null for a closed standard stream\n";
      if (fd != 2) (void)!::write(2, kNoNull, sizeof kNoNull - 1);
      ::_exit(1);
    }
  }
}

// Runs before every constructor of the program, the C++ runtime's and the
// BLAS's included.
__attribute__((section(".preinit_array"), used)) void (*const kOpenStandardStreams)(int, char**, char**) =
    open_closed_standard_streams;

}  // namespace

namespace clib {

void refuse_start(const char* message, const char* program) {
  if (program) {
    const char* slash = std::strrchr(program, '/');
    program = slash ? slash + 1 : program;
  }
  std::fprintf(stderr, "%s: %s\n", program ? program : program_invocation_short_name, message);
  std::fflush(stderr);
  std::exit(1);
}

int start_program() {
  // With dynamic teams the runtime may start fewer threads than a region
  // (or the BLAS) asked for; the BLAS's kernels then wait for ever for the
  // missing ones. Above OMP_THREAD_LIMIT the runtime starts fewer too.
  omp_set_dynamic(0);
  const int limit = omp_get_thread_limit();
  if (omp_get_max_threads() > limit) omp_set_num_threads(limit);
  const int team = omp_get_max_threads();
  if (team > kLargestTeam) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "a team of %d threads (OMP_NUM_THREADS) is more than the %d a run can start", team,
                  kLargestTeam);
    refuse_start(message);
  }
  return team;
}

}  // namespace clib
