// The OpenMP team of one calculation sized to the cores that are free
// (clib/core_count.h). A team with more threads than free cores waits for
// its slowest member at every synchronisation point, and a member that
// another process keeps from running stalls all of it: the threaded LU
// factorisation of OpenBLAS then takes ten times as long as on one thread.
#pragma once

namespace vv {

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
