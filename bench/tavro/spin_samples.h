// The share of a program's CPU samples spent by threads waiting actively
// (polling) rather than working, from a `perf record` of one run.
#pragma once

#include <string>
#include <vector>

namespace tavro_bench {

struct SpinSamples {
  bool measured = false;  // false when perf is missing or not permitted
  long total = 0;
  long spinning = 0;
  long blocking = 0;  // the OpenMP runtime's sleeping and waking, in the kernel
  double share() const { return total > 0 ? static_cast<double>(spinning) / total : 0.0; }
  double blocking_share() const { return total > 0 ? static_cast<double>(blocking) / total : 0.0; }
};

// Records `exe args` in `dir` with call chains and counts as spinning every
// sample that is in, or called from, a yield (the OpenBLAS thread pool's
// waiting), that is in the OpenMP runtime's own user-space code (which
// does no work of the program; its polling threads show up there), or in
// code of OpenBLAS that has no exported name (its internal waiting loops, in the shared
// library; this also counts some real work, so the share is an upper bound)
// or, in a program that has OpenBLAS linked in, in its waiting routines by
// name. Samples in the kernel below the OpenMP runtime (threads going to
// sleep on a futex and being woken) are counted apart as blocking: that
// waiting costs CPU time too, but it is not busy-waiting.
SpinSamples record_spin_samples(const std::string& exe, const std::string& dir,
                                const std::vector<std::string>& args);

}  // namespace tavro_bench
