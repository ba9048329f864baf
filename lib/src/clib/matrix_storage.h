// Storage blocks of the matrices, open to other large arrays: the program's
// one page policy.
//
// Blocks of a megabyte or more get a mapping of their own, on transparent
// huge pages where the system offers them. Faulting in tens of megabytes
// 4 KiB at a time can cost more than the arithmetic done on them (a fault
// costs tens of microseconds on a virtual machine); huge pages for the heap
// and the large blocks, with large blocks kept for reuse, run a dimer of
// order 500 or 1000 about twice as fast as without. A released block is
// kept for the next large block as long as the mappings kept and in use
// stay within the most ever in use at once; a smaller block takes a piece of
// a larger one kept, rather than a new mapping, and pieces kept side by side
// join again. Smaller blocks come from malloc.
//
// Under AddressSanitizer every block comes from malloc instead, so that the
// sanitizer sees each one and reports a write past its end.
#pragma once

#include <cstddef>
#include <memory>

namespace clib {

// A transparent huge page of x86-64 Linux: the unit of the mapped blocks.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// `bytes` of uninitialised storage aligned to `alignment` (a power of two up
// to kHugePage; less than 16 counts as 16), or null when no memory is left;
// a zero size still gives a distinct block. When `zero_filled` is given it
// tells whether the block is known to read as zeros. release_block takes
// what allocate_block gave, or null. Both may be called from several
// threads at once.
void* allocate_block(std::size_t bytes, std::size_t alignment, bool* zero_filled = nullptr) noexcept;
void release_block(void* p) noexcept;

// Whether the system offers transparent huge pages (on request or always).
bool huge_pages_offered();

// Takes the page faults of the fresh block [p, p + bytes), whose contents do
// not matter (they may become zeros), now and on the threads of the OpenMP
// team, a huge page at a time: for a block that several threads then fill
// in parts across all of its pages, each of them would otherwise wait on
// the one that faults in the page it needs next. Inside a parallel region,
// or for less than two huge pages, nothing is done: the writes that follow
// fault the pages in on their own.
void prefault_block(void* p, std::size_t bytes);

// Sets malloc's heap up for huge pages; a program calls it first thing in
// main, before it allocates from other threads. See matrix_storage_heap.cpp.
void set_up_heap_for_huge_pages();

// The same for arrays of doubles: allocate_doubles throws std::bad_alloc
// when no memory is left.
double* allocate_doubles(std::size_t count);
void release_doubles(double* p) noexcept;

struct ReleaseDoubles {
  void operator()(double* p) const noexcept { release_doubles(p); }
};
using DoubleArray = std::unique_ptr<double[], ReleaseDoubles>;

}  // namespace clib
