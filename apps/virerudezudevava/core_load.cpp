/*
 * Caps the default OpenMP team at the idle cores while an object lives; previous_ stays 0 if
 * nothing was changed.
 */
#include "core_load.h"

#include <omp.h>

#include <algorithm>

#include "clib/core_count.h"
#include "user_environment.h"

namespace vv {

IdleCoreTeam::IdleCoreTeam() {
  if (user_set("OMP_NUM_THREADS")) return;
  previous_ = omp_get_max_threads();
  omp_set_num_threads(std::min(previous_, clib::idle_cores()));
}

IdleCoreTeam::~IdleCoreTeam() {
  if (previous_ > 0) omp_set_num_threads(previous_);
}

}  // namespace vv
