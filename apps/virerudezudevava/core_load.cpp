#include "core_load.h"

#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "user_environment.h"

namespace vv {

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
  return std::clamp(cores - (running - 1), 1, cores);
}

IdleCoreTeam::IdleCoreTeam() {
  if (user_set("OMP_NUM_THREADS")) return;
  previous_ = omp_get_max_threads();
  omp_set_num_threads(std::min(previous_, idle_cores()));
}

IdleCoreTeam::~IdleCoreTeam() {
  if (previous_ > 0) omp_set_num_threads(previous_);
}

}  // namespace vv
