// The storage of the matrices for the readers' line tables: blocks of a
// megabyte or more lie on huge pages where the system offers them and are
// handed on to the matrices once freed, so a table of millions of entries
// costs a few page faults, not thousands.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "clib/matrix.h"

namespace qm::detail {

template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = clib::allocate_block(n * sizeof(T), alignof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { clib::release_block(p); }
  // Elements that resize adds are left as `new U` leaves them: a table is
  // sized and then copied into, and setting it to zeros first would cost a
  // pass over it.
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const BlockAllocator<U>&) const noexcept { return false; }
};

template <class T>
using BlockVector = std::vector<T, BlockAllocator<T>>;

}  // namespace qm::detail
