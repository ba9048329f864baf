// malloc's heap on huge pages (matrix_storage.h). Specific to the GNU C
// library: its mallopt parameters, and a main heap that grows by moving
// the program break.
//
// The blocks below the mapped ones (the readers' line tables, strings,
// small vectors) come from malloc's heap, which grows in 4 KiB pages; a run
// of the program faults in thousands of them, and on virtual machines a
// fault costs tens of microseconds. The heap is grown once, by a large step
// that is marked for transparent huge pages, and is not trimmed afterwards;
// blocks from 128 KiB up to the mapped ones stay in it instead of getting
// mappings of their own. Touched memory grows in 2 MiB steps, a few steps
// for the whole run. Nothing is done where the system offers no huge pages
// or malloc is not the C library's (a sanitizer's).
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "clib/matrix_storage.h"
#include "clib/sanitizer_build.h"

namespace clib {

#if !defined(CLIB_ADDRESS_SANITIZER)
namespace {

constexpr std::size_t kHeapStep = std::size_t{24} << 20;
constexpr int kLargestMallocThreshold = 32 << 20;  // what mallopt accepts
constexpr int kMappedFrom = 1 << 20;               // where the mapped blocks start
// What malloc puts before a block (its size word, on a 16-byte boundary).
constexpr std::size_t kBlockHeader = 16;
// The block that takes the heap's stretch below its first huge page, held
// to the end.
void* volatile heap_filler = nullptr;

}  // namespace
#endif

void set_up_heap_for_huge_pages() {
#if !defined(CLIB_ADDRESS_SANITIZER)
  if (!huge_pages_offered()) return;
  // Threads other than the main one would get heaps of their own (malloc's
  // arenas), mapped apart and never marked for huge pages: a batch worker
  // faulted in its readers' small blocks 4 KiB at a time, some 500 faults
  // per thread at n = 1000. All threads share the main heap instead; a
  // calculation calls malloc a few thousand times, so its lock is hardly
  // ever contended.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * kHeapStep));
  mallopt(M_MMAP_THRESHOLD, kLargestMallocThreshold);  // the step itself from the heap
  char* const before = static_cast<char*>(sbrk(0));
  void* volatile step = std::malloc(kHeapStep);  // volatile: the pair must not be optimised away
  char* const after = static_cast<char*>(sbrk(0));
  char* const step_start = static_cast<char*>(step);
  std::free(step);
  // The step begins in the heap's old free top, below the old break.
  if (before != reinterpret_cast<char*>(-1) && after > before && step_start) {
    const std::uintptr_t lo = (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t hi = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
    if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
    // Below the first huge-page boundary the heap can only have 4 KiB pages,
    // and the first blocks the program asks for (the readers' line tables)
    // would land there, hundreds of faults; a block that is never given
    // back takes that stretch, of which it touches only its header.
    const std::uintptr_t free_top = reinterpret_cast<std::uintptr_t>(step_start);
    if (lo > free_top + kBlockHeader) heap_filler = std::malloc(lo - free_top - kBlockHeader);
  }
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}

}  // namespace clib
