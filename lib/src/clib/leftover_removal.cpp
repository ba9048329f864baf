#include "clib/leftover_removal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace clib {

namespace {

// Plain atomics, constant-initialised and trivially destroyed: the table is
// there for the exit handler whatever the order of static destruction, and
// a signal handler may read it (unlink is async-signal-safe).
constexpr int kSlots = 256;
std::atomic<const char*> slots[kSlots];

void remove_listed() {
  for (auto& slot : slots) {
    const char* path = slot.load(std::memory_order_acquire);
    if (path != nullptr) ::unlink(path);
  }
}

void remove_at_exit() { remove_listed(); }

void remove_then_end(int sig) {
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
  const int terminating[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXCPU, SIGXFSZ, SIGABRT,
                             SIGUSR1, SIGUSR2, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
  for (const int sig : terminating) {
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

}  // namespace clib
