// A loop over fixed blocks of work shared out over the OpenMP team.
#pragma once

#include <cstddef>
#include <exception>
#include <vector>

namespace clib {

// Calls block(b) for b = 0 .. count - 1: with `threaded`, each block taken by
// the next free thread of the runtime's default team, otherwise all on the
// calling thread in order. The region always has the whole team: a smaller
// one would make the runtime end the other threads and start them anew for
// the next region, about a millisecond a thread on a virtual machine. An
// exception must not leave a parallel region (it would end the process), so
// the first block's to throw, in block order, is rethrown here once all
// blocks have ended.
template <class Block>
void run_blocks_on_team(int count, bool threaded, const Block& block) {
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count > 0 ? count : 0));
#pragma omp parallel for schedule(dynamic, 1) if (threaded && count > 1)
  for (int b = 0; b < count; ++b) {
    try {
      block(b);
    } catch (...) {
      failures[static_cast<std::size_t>(b)] = std::current_exception();
    }
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace clib
