// A stack for the signal handlers of a thread apart from its own, so that a
// thread that has run out of stack (a deep recursion, large automatic
// arrays under a small `ulimit -s`) can still run the handler that removes
// the run's files; without one the kernel ends the process at once, as
// SIGKILL would. Handlers use it when installed with SA_ONSTACK.
#pragma once

namespace clib {

// Gives the calling thread an alternate signal stack unless it has one (a
// sanitizer installs its own, which stays). It lives as long as the thread;
// after the first call in a thread a call costs a thread-local test, so a
// parallel region may make it at its start: the OpenMP runtime starts and
// ends its threads as teams grow and shrink, and only a region sees them.
// Never inside a hold (it may map memory).
void give_this_thread_a_signal_stack();

}  // namespace clib
