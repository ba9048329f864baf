// Names of temporary files that must not outlive the process.
//
// A stop deep in a library may end the process with exit(), which runs no
// destructor of an automatic object, and a batch scheduler ends a job that
// overruns with SIGTERM (or SIGXCPU). Files listed here are removed then:
// by an exit handler, and by a handler of each terminating signal whose
// disposition is still the default when the first name is listed (it
// removes the files, then lets the signal end the process as it would
// have). Only SIGKILL gets past both.
//
// The table holds a fixed number of names; a name that finds no room is
// simply not covered (its owner still removes it on every ordinary path).
// Safe to call from several threads at once.
#pragma once

namespace clib {

// Lists `path` for removal at the end of the process. The text must stay
// valid and unchanged until forget_leftover(path) is called with the same
// pointer.
void remember_leftover(const char* path);
void forget_leftover(const char* path);

}  // namespace clib
