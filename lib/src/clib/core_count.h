// How many cores the machine has free right now, for choosing thread counts
// on a node shared with other jobs. A team with more threads than free
// cores waits for its slowest member at every synchronisation point, and a
// member that another process keeps from running stalls all of it.
#pragma once

namespace clib {

// The cores online minus the threads running elsewhere (the kernel's count
// of runnable threads at this instant, less the caller's own), at least 1.
// All cores when the count cannot be read.
int idle_cores();

// Online cores (at least 1).
int online_cores();

}  // namespace clib
