/* Preloaded by scripts/signal-stress: every rename takes a while, as on a
   slow network file system, so that random signals land among a run's
   renames. The real rename is the system call itself: a look-up of the C
   library's symbol could take the loader's lock inside a hold. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static long pause_ns(void) {
  static long ns = -1;
  if (ns < 0) {
    const char* ms = getenv("SLOW_RENAME_MS");
    ns = (ms != NULL ? atol(ms) : 20) * 1000000L;
  }
  return ns;
}

/* Read once at load, before any hold: getenv is then never called inside one. */
__attribute__((constructor)) static void read_pause(void) { (void)pause_ns(); }

int rename(const char* from, const char* to) {
  const long ns = pause_ns();
  const struct timespec t = {ns / 1000000000L, ns % 1000000000L};
  nanosleep(&t, NULL);
  return (int)syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to);
}
