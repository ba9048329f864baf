#include "clib/leftover_removal.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>

namespace clib {

namespace {

// Plain atomics, constant-initialised and trivially destroyed: the table is
// there for the exit handler whatever the order of static destruction, and
// a signal handler may read it (unlink is async-signal-safe).
constexpr int kSlots = 256;
std::atomic<const char*> slots[kSlots];

// Threads holding the terminating signals (SignalsHeld), and whether this
// one does: a handler run by another thread waits for them.
std::atomic<int> holders{0};
thread_local int holding_here = 0;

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
    if (path != nullptr) ::unlink(path);
  }
}

void remove_at_exit() { remove_listed(); }

void remove_then_end(int sig) {
  // Another thread is putting results in place: removing its temporaries
  // now would split them. It holds the signals for a few renames and syncs.
  if (holding_here == 0)
    while (holders.load(std::memory_order_acquire) > 0) {
      const struct timespec pause = {0, 1000000};
      ::nanosleep(&pause, nullptr);
    }
  remove_listed();
  // The default action, as if nothing had caught it; the signal stays
  // blocked until this handler returns, and then ends the process.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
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
    ours.sa_handler = remove_then_end;
    sigemptyset(&ours.sa_mask);
    ::sigaction(sig, &ours, nullptr);
  }
}

}  // namespace

void remember_leftover(const char* path) {
  static std::once_flag installed;
  std::call_once(installed, install_handlers);
  for (auto& slot : slots) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path, std::memory_order_acq_rel)) return;
  }
}

void forget_leftover(const char* path) {
  for (auto& slot : slots) {
    const char* listed = path;
    if (slot.compare_exchange_strong(listed, nullptr, std::memory_order_acq_rel)) return;
  }
}

bool create_listed(const char* path, const std::function<bool()>& create) {
  const SignalsHeld held;
  remember_leftover(path);
  if (create()) return true;
  const int err = errno;
  forget_leftover(path);
  errno = err;
  return false;
}

int create_listed_unique(const std::string& prefix, mode_t mode, std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 pick{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = prefix;
    std::uint64_t bits = pick();
    for (int k = 0; k < 6; ++k, bits /= 62) path += kLetters[bits % 62];
    int fd = -1;
    const auto make = [&] {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      return fd >= 0;
    };
    if (create_listed(path.c_str(), make)) return fd;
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
  ++holding_here;
  holders.fetch_add(1, std::memory_order_acq_rel);
}

SignalsHeld::~SignalsHeld() {
  holders.fetch_sub(1, std::memory_order_acq_rel);
  --holding_here;
  const int err = errno;
  ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  errno = err;
}

}  // namespace clib
