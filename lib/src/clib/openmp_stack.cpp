#include "clib/openmp_stack.h"

#include <errno.h>
#include <pthread.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace {

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The runtime's grammar: blanks, a decimal number, blanks, at most one
// unit letter (B, K, M or G, any case; K if none), blanks, nothing more,
// the size in bytes within an unsigned long.
bool read_stack_setting(const char* name, unsigned long& bytes) {
  const char* text = std::getenv(name);
  if (!text) return false;
  while (is_blank(*text)) ++text;
  if (*text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (errno != 0 || end == text) return false;
  while (is_blank(*end)) ++end;
  unsigned shift = 10;
  if (*end != '\0') {
    switch (std::tolower(static_cast<unsigned char>(*end))) {
      case 'b': shift = 0; break;
      case 'k': shift = 10; break;
      case 'm': shift = 20; break;
      case 'g': shift = 30; break;
      default: return false;
    }
    ++end;
    while (is_blank(*end)) ++end;
    if (*end != '\0') return false;
  }
  if (((value << shift) >> shift) != value) return false;
  bytes = value << shift;
  return true;
}

std::size_t default_stack_bytes() {
  pthread_attr_t attr;
  std::size_t bytes = 8u << 20;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &bytes);
    ::pthread_attr_destroy(&attr);
  }
  return bytes;
}

// The threads' library refuses a size below its minimum, and the runtime
// then keeps the default.
bool threads_take(unsigned long bytes) {
  pthread_attr_t attr;
  if (::pthread_attr_init(&attr) != 0) return false;
  const bool taken = ::pthread_attr_setstacksize(&attr, bytes) == 0;
  ::pthread_attr_destroy(&attr);
  return taken;
}

}  // namespace

namespace clib {

long openmp_thread_stack_kb() {
  unsigned long bytes = 0;
  const bool set = read_stack_setting("OMP_STACKSIZE", bytes) || read_stack_setting("GOMP_STACKSIZE", bytes);
  if (!set || !threads_take(bytes)) bytes = default_stack_bytes();
  const unsigned long page_kb = static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) / 1024;
  // Whole pages, as it is mapped, and its guard page; capped far beyond any
  // node, so that a team's sum stays a number.
  const unsigned long whole_kb = bytes / 1024 + (bytes % 1024 != 0);
  const unsigned long kb = (whole_kb + page_kb - 1) / page_kb * page_kb + page_kb;
  constexpr unsigned long kMostKB = 1ul << 40;
  return long(kb < kMostKB ? kb : kMostKB);
}

}  // namespace clib
