// The program's global allocation functions: every block goes through the
// matrices' storage, so that the large arrays the readers and the matrix
// product allocate besides the matrices (tens of megabytes for a real dimer)
// also land on huge pages and go back to the system when freed. Linked into
// the program only; the libraries and their tests keep the standard ones.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "clib/matrix.h"

namespace {

// The blocks below the matrices' own mappings (the readers' line tables,
// strings, small vectors) come from malloc's heap, which grows in 4 KiB
// pages; a run of the program faults in thousands of them, and on virtual
// machines a fault costs tens of microseconds. The heap is grown once, at
// start, by a large step that is marked for transparent huge pages, and is
// not trimmed afterwards; blocks from 128 KiB up to the mapped ones stay in
// it instead of getting mappings of their own. Touched memory grows in 2 MiB
// steps, a few steps for the whole run. Nothing is done where the system
// offers no huge pages or malloc is not the C library's (a sanitizer's).
constexpr std::size_t kHeapStep = std::size_t{24} << 20;
constexpr int kLargestMallocThreshold = 32 << 20;  // what mallopt accepts
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// What malloc puts before a block (its size word, on a 16-byte boundary).
constexpr std::size_t kFillerHeader = 16;
// The block that takes the heap's stretch below its first huge page, held
// to the end.
void* volatile heap_filler = nullptr;

// Threads other than the main one would get heaps of their own (malloc's
// arenas), mapped apart and never marked for huge pages: a batch worker
// faulted in its readers' small blocks 4 KiB at a time, some 500 faults per
// thread at n = 1000. All threads share the main heap instead; the program
// calls malloc a few thousand times per calculation, so its lock is
// hardly ever contended.
__attribute__((constructor)) void heap_on_huge_pages() {
  if (!clib::huge_pages_offered()) return;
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
    if (lo > free_top + kFillerHeader) heap_filler = std::malloc(lo - free_top - kFillerHeader);
  }
  mallopt(M_MMAP_THRESHOLD, 1 << 20);  // where the mapped blocks start
}

// Libraries that map their own large work buffers (OpenBLAS: some 35 MB per
// thread that calls it, of which the packing of every product and
// factorisation touches a few megabytes, one 4 KiB fault at a time) get them
// marked for huge pages as well. Their calls to mmap reach this definition
// (the executable's comes first); the C library's own mappings (thread
// stacks, malloc's) do not pass here.
constexpr std::size_t kLibraryBufferFrom = std::size_t{16} << 20;

}  // namespace

extern "C" void* mmap(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) {
  void* p = reinterpret_cast<void*>(syscall(SYS_mmap, addr, length, prot, flags, fd, offset));
  if (p != MAP_FAILED && (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE) && length >= kLibraryBufferFrom &&
      clib::huge_pages_offered())
    madvise(p, length, MADV_HUGEPAGE);  // only a hint
  return p;
}

namespace {

void* allocate_or_throw(std::size_t bytes, std::size_t alignment) {
  for (;;) {
    if (void* p = clib::allocate_block(bytes, alignment)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocate_or_null(std::size_t bytes, std::size_t alignment) noexcept {
  try {
    return allocate_or_throw(bytes, alignment);
  } catch (...) {
    return nullptr;
  }
}

constexpr std::size_t kPlain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n, kPlain); }
void* operator new[](std::size_t n) { return allocate_or_throw(n, kPlain); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return allocate_or_null(n, kPlain);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return allocate_or_null(n, kPlain);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return allocate_or_throw(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocate_or_throw(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_or_null(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_or_null(n, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { clib::release_block(p); }
void operator delete[](void* p) noexcept { clib::release_block(p); }
void operator delete(void* p, std::size_t) noexcept { clib::release_block(p); }
void operator delete[](void* p, std::size_t) noexcept { clib::release_block(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { clib::release_block(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { clib::release_block(p); }
void operator delete(void* p, std::align_val_t) noexcept { clib::release_block(p); }
void operator delete[](void* p, std::align_val_t) noexcept { clib::release_block(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { clib::release_block(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { clib::release_block(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  clib::release_block(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  clib::release_block(p);
}
