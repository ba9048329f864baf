// A stack for the signal handlers of a thread apart from its own, so that a
// thread that has run out of stack (a deep recursion, a large automatic
// array under a small `ulimit -s`) can still run the handler that removes
// the run's files; without one the kernel ends the process at once, as
// SIGKILL would.
#pragma once

namespace clib {

// Gives the calling thread an alternate signal stack unless it has one (a
// sanitizer installs its own, which stays). The stack lives as long as the
// thread; idempotent and cheap after the first call. Handlers use it only
// when installed with SA_ONSTACK.
void give_this_thread_a_signal_stack();

// Gives every thread of the default OpenMP team one, through a region of
// that team. The runtime keeps those threads for the regions that follow;
// a thread it starts later (a larger or a nested team) has none. Called at
// a program's start, outside any region.
void give_the_team_signal_stacks();

}  // namespace clib
