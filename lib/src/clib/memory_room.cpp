#include "clib/memory_room.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>

namespace {

long page_kb() { return ::sysconf(_SC_PAGESIZE) / 1024; }

// `access` PROT_NONE is a reservation of address space alone: no data
// limit or commit charge applies to it. The trial is one map for what will
// be many: the kernel's heuristic check of a single map against the node's
// memory (the default overcommit) would refuse a large team's sum that
// the maps one by one pass, so the map asks not to be reserved, which a
// strict commit limit ignores and the limits never heed.
bool can_map(long kb, int access) {
  if (kb <= 0) return true;
  if (kb > LONG_MAX / 1024) return false;
  void* p = ::mmap(nullptr, std::size_t(kb) * 1024, access, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  ::munmap(p, std::size_t(kb) * 1024);
  return true;
}

long limit_kb(int resource) {
  struct rlimit r;
  if (::getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return -1;
  return long(r.rlim_cur / 1024);
}

}  // namespace

namespace clib {

bool room_for(long kb) { return can_map(kb, PROT_READ | PROT_WRITE); }

long largest_room_kb(long cap_kb) {
  if (room_for(cap_kb)) return cap_kb;
  // Page by page: a limit's count is in pages.
  const long page = page_kb();
  long fits = 0, fails = cap_kb / page;
  while (fails - fits > 1) {
    const long mid = fits + (fails - fits) / 2;
    (room_for(mid * page) ? fits : fails) = mid;
  }
  return fits * page;
}

bool memory_limited() {
  if (limit_kb(RLIMIT_AS) >= 0 || limit_kb(RLIMIT_DATA) >= 0) return true;
  char mode = '0';
  const int fd = ::open("/proc/sys/vm/overcommit_memory", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    if (::read(fd, &mode, 1) != 1) mode = '0';
    ::close(fd);
  }
  return mode == '2';
}

Shortage shortage_below(long need_kb) {
  const long room = largest_room_kb(need_kb);
  const long as = limit_kb(RLIMIT_AS), data = limit_kb(RLIMIT_DATA);
  // Where even a reservation one page above the room fails, the address
  // space is what is short; else what refuses writable maps alone.
  if (as >= 0 && !can_map(room + page_kb(), PROT_NONE)) return {"the address-space limit (ulimit -v)", as, room};
  if (data >= 0) return {"the data limit (ulimit -d)", data, room};
  return {"the system's commit limit (strict overcommit)", -1, room};
}

}  // namespace clib
