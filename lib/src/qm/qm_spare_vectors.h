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

template <class T>
BlockVector<T>& spare_vector() {
  thread_local BlockVector<T> spare;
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
