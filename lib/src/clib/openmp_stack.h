// The stack each thread of the OpenMP team is given, read as the GNU
// runtime reads its settings.
#pragma once

namespace clib {

// In KB, its guard page included: OMP_STACKSIZE, else GOMP_STACKSIZE, else
// the threads' default. A setting the runtime rejects (not its grammar, out
// of range, below the threads' minimum) counts as the runtime treats it:
// a rejected OMP_STACKSIZE gives way to GOMP_STACKSIZE, and a size below
// the minimum leaves the default.
long openmp_thread_stack_kb();

}  // namespace clib
