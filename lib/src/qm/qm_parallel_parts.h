// Converting a large block of lines on several threads. Inside a parallel
// region (a calculation of a batch, which has a thread of its own) all of
// it stays on the calling thread.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

namespace qm::detail {

// How many parts `count` items are split into: 1 inside a parallel region,
// or below `least_per_part` items a part, else at least one per thread and
// a few per thread where there are enough items (threads take parts as they
// become free, so that a thread the system holds back delays little). At
// least one a thread: the team is then the whole default team, which the
// runtime keeps for the next region; a smaller team would make it end the
// other threads and start them anew for the next (about a millisecond a
// thread on a virtual machine).
inline int work_parts(std::size_t count, std::size_t least_per_part) {
  if (omp_get_level() > 0) return 1;
  const std::size_t threads = static_cast<std::size_t>(omp_get_max_threads());
  if (threads <= 1) return 1;
  const std::size_t parts = count / std::max<std::size_t>(least_per_part, 1);
  if (parts < 2) return 1;
  // Never more parts than items: no thread is started for an empty range.
  return static_cast<int>(std::clamp<std::size_t>(parts, std::min(threads, count), 4 * threads));
}

// Calls work(part, begin, end) for part = 0 .. parts - 1, the ranges
// [begin, end) consecutive and covering [0, count) in order. With more than
// one part each is taken by the next free thread of the runtime's default
// team, or of as many threads as there are parts where these are fewer
// (never from work_parts). An exception must not leave
// the parallel region (it would end the process): the first part's to
// throw, in part order, is rethrown here once all parts have ended.
template <class Work>
void split_work(std::size_t count, int parts, Work&& work) {
  if (parts <= 1) {
    work(0, std::size_t(0), count);
    return;
  }
  const std::size_t n = static_cast<std::size_t>(parts);
  std::vector<std::exception_ptr> failures(n);
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::min(omp_get_max_threads(), parts))
  for (int part = 0; part < parts; ++part) {
    const std::size_t p = static_cast<std::size_t>(part);
    try {
      work(part, count * p / n, count * (p + 1) / n);
    } catch (...) {
      failures[p] = std::current_exception();
    }
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qm::detail
