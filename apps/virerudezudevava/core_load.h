// How many cores the machine has free right now, for choosing thread counts
// on a node shared with other jobs. A team with more threads than free
// cores waits for its slowest member at every synchronisation point, and a
// member that another process keeps from running stalls all of it: the
// threaded LU factorisation of OpenBLAS then takes ten times as long as on
// one thread.
#pragma once

namespace vv {

// The cores online minus the threads running elsewhere (the kernel's count
// of runnable threads at this instant, less the caller's own), at least 1.
// All cores when the count cannot be read.
int idle_cores();

// Online cores (at least 1).
int online_cores();

// For one calculation off the batch loop: the OpenMP runtime's default team
// becomes the idle cores for the lifetime of the object, unless the user set
// OMP_NUM_THREADS; restored afterwards. Threads beyond the free cores would
// only wait for one another.
class IdleCoreTeam {
 public:
  IdleCoreTeam();
  ~IdleCoreTeam();
  IdleCoreTeam(const IdleCoreTeam&) = delete;
  IdleCoreTeam& operator=(const IdleCoreTeam&) = delete;

 private:
  int previous_ = 0;
};

}  // namespace vv
