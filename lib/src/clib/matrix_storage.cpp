// Storage blocks of the matrices (matrix_storage.h).
//
// Large blocks get a mapping of their own, aligned to and spanning whole huge
// pages and marked for transparent huge pages; a fresh mapping comes
// zero-filled, so zeroed large blocks need no second pass. Small blocks, and
// every block where the system offers no transparent huge pages, come from
// malloc, with a header just before the block that gives its offset from
// the malloc'd start. They are never placed on a huge-page boundary, while
// mapped blocks always are: that is how release_block tells them apart.
#include "clib/matrix_storage.h"

#include <omp.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "clib/sanitizer_build.h"

namespace clib {

namespace {

constexpr std::size_t kMinAlignment = 16;
// The pages the system maps where it gives no huge page.
constexpr std::size_t kPage = std::size_t{4} << 10;

}  // namespace

bool huge_pages_offered() {
  static const bool offered = [] {
    std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f) return false;
    char text[128] = {};
    const bool read = std::fgets(text, sizeof text, f) != nullptr;
    std::fclose(f);
    return read && std::strstr(text, "[never]") == nullptr;
  }();
  return offered;
}

// A huge page a thread at a time: on a virtual machine a fresh page may
// first have to be backed by the host, at a millisecond or more a huge page,
// and that goes faster the more threads fault at once.
void prefault_block(void* p, std::size_t bytes) {
  if (bytes < 2 * kHugePage || omp_get_level() > 0 || omp_get_max_threads() < 2) return;
  volatile char* const b = static_cast<volatile char*>(p);
  const std::size_t units = (bytes + kHugePage - 1) / kHugePage;
#pragma omp parallel for schedule(dynamic, 1)
  for (std::size_t u = 0; u < units; ++u)
    for (std::size_t at = u * kHugePage; at < std::min(bytes, (u + 1) * kHugePage); at += kPage) b[at] = 0;
}

#if defined(CLIB_ADDRESS_SANITIZER)

void* allocate_block(std::size_t bytes, std::size_t alignment, bool* zero_filled) noexcept {
  if (zero_filled) *zero_filled = false;
  alignment = std::max(alignment, kMinAlignment);
  if (bytes > SIZE_MAX / 4 || alignment > kHugePage) return nullptr;
  void* p = nullptr;
  return posix_memalign(&p, alignment, std::max<std::size_t>(bytes, 1)) == 0 ? p : nullptr;
}

void release_block(void* p) noexcept { std::free(p); }

#else

namespace {

constexpr std::size_t kMapFrom = std::size_t{1} << 20;

bool on_huge_page_boundary(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) % kHugePage == 0;
}

// ---- mapped blocks -----------------------------------------------------------

struct Mapping {
  char* start;
  std::size_t length;  // a multiple of kHugePage
};

// A list of mappings in malloc'd storage, whose growth can fail without an
// exception (allocate_block answers null).
class MappingList {
 public:
  MappingList() = default;
  MappingList(const MappingList&) = delete;
  MappingList& operator=(const MappingList&) = delete;

  bool add(Mapping m) {
    if (count_ == capacity_) {
      const std::size_t grown = capacity_ == 0 ? 64 : 2 * capacity_;
      void* more = std::realloc(items_, grown * sizeof(Mapping));
      if (!more) return false;
      items_ = static_cast<Mapping*>(more);
      capacity_ = grown;
    }
    items_[count_++] = m;
    bytes_ += m.length;
    return true;
  }
  // Adds `m`, joined with the mappings it borders, so that the pieces of a
  // mapping split for smaller blocks come back whole.
  bool add_joined(Mapping m) {
    for (std::size_t i = 0; i < count_;) {
      const Mapping& other = items_[i];
      if (other.start + other.length == m.start || m.start + m.length == other.start) {
        Mapping neighbour{};
        take(i, &neighbour);
        m = Mapping{std::min(m.start, neighbour.start), m.length + neighbour.length};
        i = 0;
      } else {
        ++i;
      }
    }
    return add(m);
  }
  // Removes the mapping that starts at `start`.
  bool take_at(const char* start, Mapping* out) {
    for (std::size_t i = 0; i < count_; ++i)
      if (items_[i].start == start) return take(i, out);
    return false;
  }
  // Removes the smallest mapping of at least `length` bytes.
  bool take_smallest_from(std::size_t length, Mapping* out) {
    std::size_t best = count_;
    for (std::size_t i = 0; i < count_; ++i)
      if (items_[i].length >= length && (best == count_ || items_[i].length < items_[best].length)) best = i;
    return best < count_ && take(best, out);
  }
  bool take_any(Mapping* out) { return count_ > 0 && take(count_ - 1, out); }
  std::size_t bytes() const { return bytes_; }

 private:
  bool take(std::size_t i, Mapping* out) {
    *out = items_[i];
    items_[i] = items_[--count_];
    bytes_ -= out->length;
    return true;
  }

  Mapping* items_ = nullptr;
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
  std::size_t bytes_ = 0;
};

// A huge-page aligned mapping of `length` bytes, or null.
char* map_aligned(std::size_t length) {
  const std::size_t span = length + kHugePage;
  void* got = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (got == MAP_FAILED) return nullptr;
  char* raw = static_cast<char*>(got);
  char* aligned = raw + (kHugePage - reinterpret_cast<std::uintptr_t>(raw) % kHugePage) % kHugePage;
  if (aligned > raw) munmap(raw, static_cast<std::size_t>(aligned - raw));
  char* end = aligned + length;
  if (raw + span > end) munmap(end, static_cast<std::size_t>(raw + span - end));
  madvise(aligned, length, MADV_HUGEPAGE);  // only a hint
  return aligned;
}

// Released mappings are kept for the next large block, as many as fit under
// the largest amount ever in use: keeping them never raises the program's
// peak, and repeated work of the same sizes (the next reader, the next batch
// entry) finds its memory in place instead of faulting it in again. When a
// new mapping is needed, idle ones go back to the system first as far as
// that bound asks.
class MappedBlocks {
 public:
  // A block of at least `bytes`, or null; `*fresh` tells whether it is a new
  // (zero-filled) mapping.
  void* take(std::size_t bytes, bool* fresh) {
    const std::size_t length =
        std::max<std::size_t>(1, (bytes + kHugePage - 1) / kHugePage) * kHugePage;
    Mapping m{};
    std::lock_guard<std::mutex> guard(lock_);
    *fresh = !take_piece(length, &m);
    if (*fresh) {
      const std::size_t bound = std::max(peak_, live_.bytes() + length);
      while (live_.bytes() + idle_.bytes() + length > bound && idle_.take_any(&m))
        munmap(m.start, m.length);
      m = Mapping{map_aligned(length), length};
      if (!m.start) return nullptr;
    }
    if (!live_.add(m)) {
      munmap(m.start, m.length);
      return nullptr;
    }
    peak_ = std::max(peak_, live_.bytes());
    return m.start;
  }

  // The first `length` bytes of the smallest idle mapping that holds them,
  // the rest staying idle: its pages are in place, while a new mapping's
  // must be faulted in and zeroed, which on a virtual machine can cost a
  // millisecond a megabyte. Mappings span whole huge pages, and so do both
  // pieces. A block takes no more than its length: a checkpoint's text
  // given the whole mapping of the log's text before it held 11 MB more at
  // the run's peak (n = 1000), beside the matrix read next.
  bool take_piece(std::size_t length, Mapping* out) {
    Mapping larger{};
    if (!idle_.take_smallest_from(length, &larger)) return false;
    const Mapping rest{larger.start + length, larger.length - length};
    if (rest.length > 0 && !idle_.add_joined(rest)) munmap(rest.start, rest.length);
    *out = Mapping{larger.start, length};
    return true;
  }

  void give_back(void* p) {
    Mapping m{};
    std::lock_guard<std::mutex> guard(lock_);
    // A pointer not handed out here is a caller's fault that would corrupt
    // memory if let pass.
    if (!live_.take_at(static_cast<char*>(p), &m)) std::abort();
    if (live_.bytes() + idle_.bytes() + m.length <= peak_ && idle_.add_joined(m)) return;
    munmap(m.start, m.length);
  }

 private:
  std::mutex lock_;
  MappingList live_;
  MappingList idle_;
  std::size_t peak_ = 0;  // the most bytes ever in use at once
};

MappedBlocks& mapped_blocks() {
  static MappedBlocks* blocks = new MappedBlocks;  // never destroyed: blocks outlive statics
  return *blocks;
}

// ---- blocks from malloc --------------------------------------------------

struct MallocHeader {
  std::size_t offset;  // from the malloc'd start
  std::size_t unused;
};
static_assert(sizeof(MallocHeader) == kMinAlignment, "the header keeps blocks 16-byte aligned");

MallocHeader* header_of(void* p) {
  return reinterpret_cast<MallocHeader*>(static_cast<char*>(p) - sizeof(MallocHeader));
}

// `alignment` is below kHugePage. Room for two alignments ahead of the block
// lets it step off a huge-page boundary.
void* from_malloc(std::size_t bytes, std::size_t alignment) {
  void* raw = nullptr;
  if (alignment == kMinAlignment) {
    raw = std::malloc(bytes + 2 * alignment);
  } else if (posix_memalign(&raw, alignment, bytes + 2 * alignment) != 0) {
    raw = nullptr;
  }
  if (!raw) return nullptr;
  std::size_t offset = alignment;
  if (on_huge_page_boundary(static_cast<char*>(raw) + offset)) offset += alignment;
  void* p = static_cast<char*>(raw) + offset;
  *header_of(p) = MallocHeader{offset, 0};
  return p;
}

}  // namespace

void* allocate_block(std::size_t bytes, std::size_t alignment, bool* zero_filled) noexcept {
  if (zero_filled) *zero_filled = false;
  alignment = std::max(alignment, kMinAlignment);
  if (bytes > SIZE_MAX / 4 || alignment > kHugePage) return nullptr;
  if ((bytes >= kMapFrom && huge_pages_offered()) || alignment == kHugePage) {
    bool fresh = false;
    if (void* p = mapped_blocks().take(bytes, &fresh)) {
      if (zero_filled) *zero_filled = fresh;
      return p;
    }
  }
  if (alignment == kHugePage) return nullptr;  // only mappings may sit on that boundary
  return from_malloc(bytes, alignment);
}

void release_block(void* p) noexcept {
  if (!p) return;
  if (on_huge_page_boundary(p)) {
    mapped_blocks().give_back(p);
  } else {
    std::free(static_cast<char*>(p) - header_of(p)->offset);
  }
}

#endif

double* allocate_doubles(std::size_t count) {
  if (count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
  void* p = allocate_block(count * sizeof(double), alignof(double));
  if (!p) throw std::bad_alloc();
  return static_cast<double*>(p);
}

void release_doubles(double* p) noexcept { release_block(p); }

}  // namespace clib
