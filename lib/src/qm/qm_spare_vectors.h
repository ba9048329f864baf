// Vectors of the readers that grow to hundreds of thousands of entries (the
// line tables of a buffer, the rows gathered for conversion) are handed on
// from one reader to the next on the same thread, with their capacity: the
// readers of a calculation follow one another, and growing the tables again
// for each file costs reallocations and fresh pages to fault in.
#pragma once

#include <utility>
#include <vector>

#include "qm/qm_block_allocator.h"

namespace qm::detail {

// What release_spares runs on this thread: one entry per kind of vector kept.
inline std::vector<void (*)()>& spare_releasers() {
  thread_local std::vector<void (*)()> releasers;
  return releasers;
}

template <class T>
BlockVector<T>& spare_vector() {
  thread_local BlockVector<T> spare;
  thread_local const bool registered = [] {
    spare_releasers().push_back([] { spare_vector<T>() = BlockVector<T>(); });
    return true;
  }();
  (void)registered;
  return spare;
}

// An empty vector, with the capacity a reader on this thread gave back.
template <class T>
BlockVector<T> take_spare() {
  BlockVector<T> v = std::move(spare_vector<T>());
  spare_vector<T>() = BlockVector<T>();
  v.clear();
  return v;
}

// Gives `v` back for the next reader on this thread, if it holds more room
// than what is kept already.
template <class T>
void keep_spare(BlockVector<T>&& v) {
  BlockVector<T>& spare = spare_vector<T>();
  if (v.capacity() > spare.capacity()) {
    v.clear();
    spare = std::move(v);
  }
}

// A vector taken for the lifetime of the object and given back after.
template <class T>
class SpareVector {
 public:
  SpareVector() : v_(take_spare<T>()) {}
  ~SpareVector() { keep_spare(std::move(v_)); }
  SpareVector(const SpareVector&) = delete;
  SpareVector& operator=(const SpareVector&) = delete;
  BlockVector<T>& operator*() { return v_; }
  BlockVector<T>* operator->() { return &v_; }
  const BlockVector<T>* operator->() const { return &v_; }

 private:
  BlockVector<T> v_;
};

}  // namespace qm::detail

namespace qm {

// Frees the tables kept on this thread for the next reader. A calculation
// calls it once its files are read: kept, they would sit beside the
// matrices of everything that follows.
inline void release_spares() {
  for (void (*release)() : detail::spare_releasers()) release();
}

}  // namespace qm
