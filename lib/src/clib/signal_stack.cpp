#include "clib/signal_stack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace clib {

namespace {

// Room for a handler that unlinks names, restores a default and raises:
// far more than it needs, and well above the kernel's minimum for the
// largest register state (sysconf(_SC_MINSIGSTKSZ)).
constexpr std::size_t kStackBytes = 64 * 1024;

// One thread's stack: mapped with a page below it left inaccessible, so a
// handler that overran it would fault instead of writing over other memory.
// Given back when the thread ends, after the kernel was told to drop it.
class ThreadSignalStack {
 public:
  ThreadSignalStack() {
    stack_t now {};
    if (::sigaltstack(nullptr, &now) != 0 || (now.ss_flags & SS_DISABLE) == 0) return;  // one is there
    const long page = ::sysconf(_SC_PAGESIZE);
    guard_ = page > 0 ? std::size_t(page) : 4096;
    const long minimum = ::sysconf(_SC_MINSIGSTKSZ);
    size_ = minimum > 0 && std::size_t(minimum) * 4 > kStackBytes ? std::size_t(minimum) * 4 : kStackBytes;
    size_ = (size_ + guard_ - 1) / guard_ * guard_;
    void* map = ::mmap(nullptr, guard_ + size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return;
    ::mprotect(map, guard_, PROT_NONE);
    stack_t ours {};
    ours.ss_sp = static_cast<char*>(map) + guard_;
    ours.ss_size = size_;
    if (::sigaltstack(&ours, nullptr) != 0) {
      ::munmap(map, guard_ + size_);
      return;
    }
    map_ = map;
  }
  ~ThreadSignalStack() {
    if (map_ == nullptr) return;
    stack_t off {};
    off.ss_flags = SS_DISABLE;
    if (::sigaltstack(&off, nullptr) == 0) ::munmap(map_, guard_ + size_);
  }
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

 private:
  void* map_ = nullptr;
  std::size_t guard_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

void give_this_thread_a_signal_stack() { thread_local const ThreadSignalStack stack; }

void give_the_team_signal_stacks() {
#pragma omp parallel
  give_this_thread_a_signal_stack();
}

}  // namespace clib
