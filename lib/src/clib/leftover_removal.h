// Names of files that must not outlive the process, and the terminating
// signals held while results take their names.
//
// A stop deep in a library may end the process with exit(), which runs no
// destructor of an automatic object; a batch scheduler ends a job that
// overruns with SIGTERM (or SIGXCPU), a user's `| head` with SIGPIPE, a
// timer with SIGALRM. Files listed here are removed then: by an exit
// handler, and by a handler of every signal whose default action ends the
// process (SIGHUP, INT, QUIT, ILL, TRAP, ABRT, BUS, FPE, USR1, SEGV, USR2,
// PIPE, ALRM, TERM, STKFLT, XCPU, XFSZ, VTALRM, PROF, IO, PWR, SYS and the
// real-time signals) that is still at its default when the first name is
// listed; the handler removes the files (unlink only), puts the default
// back and raises the signal again, so the process ends as it would have.
// Once exit() has begun to end the process with nothing pending, the files
// are gone: a signal then taken by the exiting thread still ends it by that
// signal, one taken by another thread is let go, and the process ends with
// exit()'s status. A signal the program (or a tool around it, a sanitizer)
// handles or ignores is left alone. A thread that lists a name gets an
// alternate signal stack (clib/signal_stack.h), so that its stack overflow
// is cleaned up too; a thread of the OpenMP runtime has one only where the
// region it runs gives it (Vantor's integral frames do), and an overflow
// elsewhere ends the process as SIGKILL would. Only these get past all
// this, with SIGKILL itself and a fault on a thread inside a hold (one
// renaming the results or creating a listed file; only an interposed
// library can make one there): its signals are blocked, so the kernel ends
// the process at once and the listed files stay.
//
// The table holds a fixed number of names; a name that finds no room is
// simply not covered (its owner still removes it on every ordinary path).
// Safe to call from several threads at once.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace clib {

// Lists `path` for removal at the end of the process. The text must stay
// valid and unchanged until forget_leftover(path) is called with the same
// pointer.
void remember_leftover(const char* path);
void forget_leftover(const char* path);

// Creates the new file `path` (open with `access`, O_RDWR or O_WRONLY, and
// O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC; `mode` less the umask) with the
// name listed first and the terminating signals held, so that no ending
// finds the file made and not listed, nor a name listed that is another's
// file. Returns the descriptor; -1 (errno kept) leaves the name unlisted.
// The hold spans the listing and the open alone, so that an ending that
// waits for it waits on no lock and no allocation: a caller that wants a
// stream or a record unit takes the descriptor afterwards.
int create_listed(const char* path, int access, mode_t mode);

// Creates a new file `prefix` + six random letters (as above, opened for
// writing), listed; `path` receives the name and must stay as it is while
// listed. -1 (errno set, `path` empty) when no such file can be made.
int create_listed_unique(const std::string& prefix, mode_t mode, std::string& path);

// While one lives, the terminating signals are blocked in this thread and
// it owns the results' names with every other holder: a terminating signal
// taken by another thread removes nothing until the last hold is over, and
// then ends the process by that signal (its status 128 + the number), the
// work of the holds complete; a hold that would start once such a signal
// has come, or once the process has begun to end, never starts (the thread
// waits, its signals blocked, for the end). The ending waits for every hold
// however long it lasts (a create stalled on a hung file system stalls it
// too), so nothing inside one may allocate or take a lock that a thread
// stopped anywhere may own (names and descriptors are made before). Holds
// nest.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;  // the thread's mask before
};

// Defined only where a step must be slowed to show a race (a removal on a
// slow network file system): called before each removal of a listed file,
// from a signal handler too. The programs leave it undefined and skip it.
void pause_before_removal() __attribute__((weak));

}  // namespace clib
