// Converting a large block of lines on several threads. A calculation of a
// parallel batch already has a thread of its own: inside a parallel region
// the parts are offered to its team as tasks, which the calling thread runs
// itself unless another thread of the team is free (clib/team_tasks.h).
#pragma once

#include <omp.h>

#include "clib/team_tasks.h"

#include <algorithm>
#include <cstddef>

namespace qm::detail {

// How many parts `count` items are split into: 1 inside a parallel region
// that has no other threads, or below `least_per_part` items a part, else a
// few per thread (threads take parts as they become free, so that a thread
// the system holds back delays little).
inline int work_parts(std::size_t count, std::size_t least_per_part) {
  const bool team = clib::team_can_help();
  if (!team && (omp_in_parallel() || omp_get_level() > 0)) return 1;
  const std::size_t threads = static_cast<std::size_t>(team ? omp_get_num_threads() : omp_get_max_threads());
  if (threads <= 1) return 1;
  const std::size_t parts = count / std::max<std::size_t>(least_per_part, 1);
  return static_cast<int>(std::clamp<std::size_t>(parts, 1, 4 * threads));
}

// Calls work(part, begin, end) for part = 0 .. parts - 1, the ranges
// [begin, end) consecutive and covering [0, count) in order. With more than
// one part the calls run on the threads of a team (or as its tasks, inside
// one); an exception from one of them is rethrown here, after all have ended.
template <class Work>
void split_work(std::size_t count, int parts, Work&& work) {
  if (parts <= 1) {
    work(0, std::size_t(0), count);
    return;
  }
  auto run_part = [&](int part) {
    const std::size_t p = static_cast<std::size_t>(part);
    work(part, count * p / static_cast<std::size_t>(parts), count * (p + 1) / static_cast<std::size_t>(parts));
  };
  if (clib::team_can_help())
    clib::offer_blocks_to_team(parts, run_part);
  else
    clib::run_blocks_on_team(parts, omp_get_max_threads(), run_part);
}

}  // namespace qm::detail
