// Work offered to the threads of an enclosing OpenMP team.
//
// A batch runs one calculation per thread as a task; when fewer
// calculations are left than threads, the threads that have none take
// pieces of the running ones. A blocked routine called inside such a team
// cuts its loop over fixed blocks into tasks: a thread of the team with
// nothing else to do runs some of them, and otherwise the calling thread
// runs them all itself, in the same blocks, so the result is the same
// either way.
#pragma once

#include <omp.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <vector>

namespace clib {

// Whether the caller runs inside a parallel region whose team has other
// threads that could take tasks.
inline bool team_can_help() { return omp_in_parallel() && omp_get_num_threads() > 1; }

// Calls block(b) for b = 0 .. count - 1, each call a task for the team
// (see above); returns when all have ended. An exception leaving a task
// would end the process, so the first block's to throw (in block order) is
// rethrown here instead.
template <class Block>
void offer_blocks_to_team(int count, const Block& block) {
  const std::size_t blocks = static_cast<std::size_t>(count > 0 ? count : 0);
  std::vector<std::exception_ptr> failures(blocks);
#pragma omp taskloop grainsize(1) default(shared)
  for (std::size_t b = 0; b < blocks; ++b) {
    try {
      block(static_cast<int>(b));
    } catch (...) {
      failures[b] = std::current_exception();
    }
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

// Calls block(b) for b = 0 .. count - 1 outside any team that could help: in
// a parallel region of the whole default team, of which at most `takers`
// threads take blocks in turn (the calling thread alone for one taker or one
// block). The region always has the whole team: a smaller one would make the
// runtime end the other threads and start them anew for the next region,
// about a millisecond a thread on a virtual machine, more than waking a
// thread that finds nothing to take. The first block's exception to throw
// (in block order) is rethrown once all have ended.
template <class Block>
void run_blocks_on_team(int count, int takers, const Block& block) {
  const std::size_t blocks = static_cast<std::size_t>(count > 0 ? count : 0);
  std::vector<std::exception_ptr> failures(blocks);
  auto run = [&](int b) {
    try {
      block(b);
    } catch (...) {
      failures[static_cast<std::size_t>(b)] = std::current_exception();
    }
  };
  if (takers <= 1 || count <= 1) {
    for (int b = 0; b < count; ++b) run(b);
  } else {
    std::atomic<int> next{0};
#pragma omp parallel
    if (omp_get_thread_num() < takers) {
      for (int b; (b = next.fetch_add(1, std::memory_order_relaxed)) < count;) run(b);
    }
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace clib
