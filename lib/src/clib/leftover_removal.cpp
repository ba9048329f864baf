#include "clib/leftover_removal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>

#include "clib/signal_stack.h"

namespace clib {

namespace {

// Plain atomics, constant-initialised and trivially destroyed: the table is
// there for the exit handler whatever the order of static destruction, and
// a signal handler may read it (unlink is async-signal-safe).
constexpr int kSlots = 256;
std::atomic<const char*> slots[kSlots];

// Who may act on the listed files, as one word that a handler, the exit
// handler and a hold each claim with a compare-and-swap, so that exactly
// one of them wins: the number of threads holding the signals, the first
// terminating signal that came during a hold, whether the process has begun
// to end (the listed files being removed), and whether exit() ends it with
// the run's own status. Once it has begun, no hold starts and nothing is
// renamed; while a hold is on, nothing is removed. Lock-free, so a handler
// may use it.
using State = std::uint64_t;
constexpr State kHolder = 1;       // bits 0-31
constexpr int kPendingShift = 32;  // bits 32-39
constexpr State kPendingMask = State(0xff) << kPendingShift;
constexpr State kEnding = State(1) << 40;
constexpr State kByExit = State(1) << 41;  // with kEnding: nothing was pending
std::atomic<State> state{0};
static_assert(std::atomic<State>::is_always_lock_free, "the handlers use it");

constexpr unsigned holders_in(State s) { return unsigned(s & 0xffffffff); }
constexpr int pending_in(State s) { return int((s & kPendingMask) >> kPendingShift); }

// This thread's holds (SignalsHeld can nest).
thread_local int holding_here = 0;
// This thread has claimed the ending (in its exit() or in a handler): what
// it still does, a hold or a signal, must not wait for itself.
thread_local bool ending_here = false;

// Every signal whose default action ends the process, SIGKILL and SIGSTOP
// aside (they cannot be caught).
sigset_t terminating_signals() {
  sigset_t set;
  sigemptyset(&set);
  const int fixed[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
                       SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,   SIGXCPU, SIGXFSZ,
                       SIGVTALRM, SIGPROF, SIGIO, SIGSYS,
#ifdef SIGSTKFLT
                       SIGSTKFLT,
#endif
#ifdef SIGPWR
                       SIGPWR,
#endif
  };
  for (const int sig : fixed) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

void remove_listed() {
  for (auto& slot : slots) {
    const char* path = slot.load(std::memory_order_acquire);
    if (path == nullptr) continue;
    if (pause_before_removal) pause_before_removal();
    ::unlink(path);
  }
}

// Another thread ends the process (a handler, a holder or exit()); this
// one stays where it is and ends with it. Nothing is touched meanwhile.
[[noreturn]] void wait_for_the_end() {
  for (;;) ::pause();
}

// Makes this thread the one that ends the process, once no other thread
// holds the signals. Returns the signal to end it with (the first that came
// during a hold, else `sig`; 0: exit() with nothing pending), or -1 when
// another ending has begun. A signal `sig` that finds another thread's hold
// on is recorded, unless one came first, for the last holder, who ends the
// process with it as the hold ends (or in its own exit() within the hold);
// exit() (`sig` 0) waits for the hold's end and then takes the ending
// itself. Either way this thread waits meanwhile. A fault inside a hold
// never gets here: its signals are blocked there, so the kernel ends the
// process at once. No hold allocates or takes a lock, so the wait has no
// bound.
int claim_ending(int sig) {
  for (;;) {
    State now = state.load(std::memory_order_acquire);
    if ((now & kEnding) != 0) return -1;
    // This thread's own hold cannot end while it is here: only the others'
    // are waited for.
    const bool free = holders_in(now) == (holding_here > 0 ? 1u : 0u);
    State want = now;
    if (free)
      want |= kEnding | (sig == 0 && pending_in(now) == 0 ? kByExit : 0);
    else if (sig != 0 && pending_in(now) == 0)
      want |= State(sig) << kPendingShift;
    if (want != now) {
      if (state.compare_exchange_weak(now, want, std::memory_order_acq_rel) && free) {
        ending_here = true;
        return pending_in(now) != 0 ? pending_in(now) : sig;
      }
      continue;
    }
    const struct timespec pause = {0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}

// Removes what is listed and ends the process with `sig` at its default
// action, as if nothing had caught it. Called with every terminating signal
// blocked in this thread, so that no second one cuts in.
[[noreturn]] void end_by(int sig) {
  remove_listed();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // not reached: the signal ends the process as it is raised
}

void remove_at_exit() {
  // Blocked while it claims and removes, so that no handler cuts in on this
  // thread half-way; a signal later in the exit (a flush of standard output
  // into a closed pipe) still ends the process as it would have. A signal
  // that came during a hold, or began ending the process first, ends it
  // with its own status.
  const sigset_t terminating = terminating_signals();
  sigset_t saved;
  ::pthread_sigmask(SIG_BLOCK, &terminating, &saved);
  const int sig = claim_ending(0);
  if (sig < 0) wait_for_the_end();
  if (sig > 0) end_by(sig);
  remove_listed();
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

// A fault of this thread's own instruction, raised by the kernel (not sent
// with kill or tgkill): returning from its handler would only repeat it.
bool is_fault(int sig, const siginfo_t* info) {
  return (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE) && info->si_code > 0;
}

// A signal ends the process, here or (recorded) by the holder that finds it
// pending, unless another ending has begun. Then it waits for that end; but
// when exit() is ending a run with its own status, an asynchronous signal
// lets this thread go on instead: the rest of exit() (exit handlers,
// destructors, flushes) may need a lock this thread was stopped holding, in
// the allocator or stdio, and the status is exit()'s either way.
void remove_then_end(int sig, siginfo_t* info, void*) {
  const int err = errno;
  const int by = ending_here ? sig : claim_ending(sig);
  if (by > 0) end_by(by);
  if ((state.load(std::memory_order_acquire) & kByExit) == 0 || is_fault(sig, info)) wait_for_the_end();
  errno = err;
}

void install_handlers() {
  std::atexit(remove_at_exit);
  const sigset_t terminating = terminating_signals();
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (sigismember(&terminating, sig) != 1) continue;
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL)
      continue;  // the program (or a tool around it) handles or ignores it
    struct sigaction ours {};
    ours.sa_sigaction = remove_then_end;
    ours.sa_mask = terminating;
    // A stack overflow runs it on the thread's alternate stack; the siginfo
    // tells a fault from a signal sent.
    ours.sa_flags = SA_ONSTACK | SA_SIGINFO;
    ::sigaction(sig, &ours, nullptr);
  }
}

void install_once() {
  static std::once_flag installed;
  std::call_once(installed, install_handlers);
}

void list(const char* path) {
  for (auto& slot : slots) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path, std::memory_order_acq_rel)) return;
  }
}

}  // namespace

void remember_leftover(const char* path) {
  install_once();
  give_this_thread_a_signal_stack();
  list(path);
}

void forget_leftover(const char* path) {
  for (auto& slot : slots) {
    const char* listed = path;
    if (slot.compare_exchange_strong(listed, nullptr, std::memory_order_acq_rel)) return;
  }
}

int create_listed(const char* path, int access, mode_t mode) {
  // Installed before the hold: nothing in it may take a lock or allocate.
  install_once();
  give_this_thread_a_signal_stack();
  const SignalsHeld held;
  list(path);
  const int fd = ::open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  const int err = errno;
  forget_leftover(path);
  errno = err;
  return -1;
}

int create_listed_unique(const std::string& prefix, mode_t mode, std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 pick{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = prefix;
    std::uint64_t bits = pick();
    for (int k = 0; k < 6; ++k, bits /= 62) path += kLetters[bits % 62];
    const int fd = create_listed(path.c_str(), O_WRONLY, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  const int err = errno;
  path.clear();
  errno = err;
  return -1;
}

SignalsHeld::SignalsHeld() {
  const sigset_t terminating = terminating_signals();
  ::pthread_sigmask(SIG_BLOCK, &terminating, &saved_);
  if (ending_here) return;  // everything listed is gone already; nothing to wait for
  if (holding_here++ > 0) return;
  State now = state.load(std::memory_order_acquire);
  for (;;) {
    // An ending has begun, or a signal waits for the holds on to end it:
    // this hold never starts (nothing is renamed), and the process ends.
    if ((now & kEnding) != 0 || pending_in(now) != 0) wait_for_the_end();
    if (state.compare_exchange_weak(now, now + kHolder, std::memory_order_acq_rel)) return;
  }
}

SignalsHeld::~SignalsHeld() {
  // An ending waits for every other thread's hold, so none has begun while
  // this one is on, unless this thread began it (ending_here).
  if (!ending_here && --holding_here == 0) {
    State now = state.load(std::memory_order_acquire);
    for (;;) {
      State want = now - kHolder;
      const int sig = holders_in(want) == 0 ? pending_in(want) : 0;
      if (sig != 0) want |= kEnding;
      if (state.compare_exchange_weak(now, want, std::memory_order_acq_rel)) {
        // The signal that came during the hold ends the process now, with
        // the hold's work complete: never with the status of a finished run.
        if (sig != 0) end_by(sig);
        break;
      }
    }
  }
  const int err = errno;
  ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  errno = err;
}

}  // namespace clib
