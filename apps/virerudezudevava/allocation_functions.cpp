// The program's global allocation functions: every block goes through the
// matrices' storage, so that the large arrays the readers and the matrix
// product allocate besides the matrices (tens of megabytes for a real dimer)
// also land on huge pages and go back to the system when freed. Linked into
// the program only; the libraries and their tests keep the standard ones.
#include <cstddef>
#include <new>

#include "clib/matrix.h"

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
