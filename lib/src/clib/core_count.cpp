/*
 * Estimates free cores by subtracting other runnable threads from the online cores, falling back
 * to the online count when the load file gives no usable figures.
 */
#include "clib/core_count.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace clib {

int online_cores() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

int idle_cores() {
  const int cores = online_cores();
  // "load1 load5 load15 running/total last-pid"; running counts the caller.
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return cores;
  double load = 0;
  int running = 0, total = 0;
  const bool read = std::fscanf(f, "%lf %lf %lf %d/%d", &load, &load, &load, &running, &total) == 5;
  std::fclose(f);
  if (!read || running < 1) return cores;
  // With 8 cores, running = 3 gives 6; running = 20 gives -11, raised to 1.
  return std::clamp(cores - (running - 1), 1, cores);
}

}  // namespace clib
