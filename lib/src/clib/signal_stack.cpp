#include "clib/signal_stack.h"

#include <pthread.h>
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
// Inaccessible room above it, for the one thread stack that may lie just
// above. mmap places the threads' stacks one below the other, each one's
// guard page resting on the next one's stack, and these mappings, made as
// the threads first need them, below the lowest. A frame larger than a page
// in code built without stack-clash probing (the C library's, the BLAS's;
// this tree's is all probed) moves the stack pointer past a guard page at
// once: an overrun of that lowest stack then faults here instead of
// landing in a signal stack, writable and not the thread's own. The other
// stacks have their guard pages alone.
constexpr std::size_t kGuardAboveBytes = 128 * 1024;

std::size_t page_bytes() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? std::size_t(page) : 4096;
}

// The stack, one page below it left inaccessible, so that a handler that
// overran it would fault instead of writing over other memory, and the
// room above.
std::size_t mapped_bytes() {
  static const std::size_t bytes = [] {
    const long minimum = ::sysconf(_SC_MINSIGSTKSZ);
    std::size_t stack = minimum > 0 && std::size_t(minimum) * 4 > kStackBytes ? std::size_t(minimum) * 4 : kStackBytes;
    const std::size_t page = page_bytes();
    stack = (stack + page - 1) / page * page;
    return page + stack + kGuardAboveBytes;
  }();
  return bytes;
}

// A thread's mapping, given back as the thread ends (a worker the runtime
// lets go when a smaller team follows). Through a key rather than a
// thread_local object: registering a thread_local destructor allocates,
// and under a tight memory limit the C library ends the process when it
// cannot; a key's slot is part of the thread.
void unmap_at_thread_end(void* map) {
  stack_t off {};
  off.ss_flags = SS_DISABLE;
  if (::sigaltstack(&off, nullptr) == 0) ::munmap(map, mapped_bytes());
}

pthread_key_t stack_key;
bool key_made = false;

void make_key() { key_made = ::pthread_key_create(&stack_key, unmap_at_thread_end) == 0; }

void give() {
  stack_t now {};
  if (::sigaltstack(nullptr, &now) != 0 || (now.ss_flags & SS_DISABLE) == 0) return;  // one is there
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  if (::pthread_once(&once, make_key) != 0 || !key_made) return;
  void* map = ::mmap(nullptr, mapped_bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return;
  const std::size_t below = page_bytes();
  char* const top = static_cast<char*>(map) + mapped_bytes() - kGuardAboveBytes;
  stack_t ours {};
  ours.ss_sp = static_cast<char*>(map) + below;
  ours.ss_size = std::size_t(top - static_cast<char*>(ours.ss_sp));
  if (::mprotect(map, below, PROT_NONE) != 0 || ::mprotect(top, kGuardAboveBytes, PROT_NONE) != 0 ||
      ::sigaltstack(&ours, nullptr) != 0) {
    ::munmap(map, mapped_bytes());
    return;
  }
  if (::pthread_setspecific(stack_key, map) != 0) unmap_at_thread_end(map);
}

thread_local bool given = false;

}  // namespace

void give_this_thread_a_signal_stack() {
  if (given) return;
  given = true;
  give();
}

}  // namespace clib
