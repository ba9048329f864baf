// Converting a large block of lines on several threads. Inside a parallel
// region (a calculation of a batch, which has a thread of its own) all of
// it stays on the calling thread.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>

#include "clib/team_blocks.h"

namespace qm::detail {

// How many parts `count` items are split into: 1 inside a parallel region,
// or below `least_per_part` items a part, else a few per thread (threads
// take parts as they become free, so that a thread the system holds back
// delays little).
inline int work_parts(std::size_t count, std::size_t least_per_part) {
  if (omp_get_level() > 0) return 1;
  const std::size_t threads = static_cast<std::size_t>(omp_get_max_threads());
  if (threads <= 1) return 1;
  const std::size_t parts = count / std::max<std::size_t>(least_per_part, 1);
  return static_cast<int>(std::clamp<std::size_t>(parts, 1, 4 * threads));
}

// Calls work(part, begin, end) for part = 0 .. parts - 1, the ranges
// [begin, end) consecutive and covering [0, count) in order. With more than
// one part the calls run on the threads of the team; an exception from one
// of them is rethrown here, after all have ended.
template <class Work>
void split_work(std::size_t count, int parts, Work&& work) {
  if (parts <= 1) {
    work(0, std::size_t(0), count);
    return;
  }
  clib::run_blocks_on_team(parts, true, [&](int part) {
    const std::size_t p = static_cast<std::size_t>(part);
    work(part, count * p / static_cast<std::size_t>(parts), count * (p + 1) / static_cast<std::size_t>(parts));
  });
}

}  // namespace qm::detail
