// Vectors of the readers that grow to hundreds of thousands of entries (the
// line tables of a buffer, the rows gathered for conversion) are handed on
// from one reader to the next on the same thread, with their capacity: the
// readers of a calculation follow one another, and growing the tables again
// for each file costs reallocations and fresh pages to fault in.
#pragma once

#include <utility>
#include <vector>

namespace qm::detail {

template <class T>
std::vector<T>& spare_vector() {
  thread_local std::vector<T> spare;
  return spare;
}

// An empty vector, with the capacity a reader on this thread gave back.
template <class T>
std::vector<T> take_spare() {
  std::vector<T> v = std::move(spare_vector<T>());
  spare_vector<T>() = std::vector<T>();
  v.clear();
  return v;
}

// Gives `v` back for the next reader on this thread, if it holds more room
// than what is kept already.
template <class T>
void keep_spare(std::vector<T>&& v) {
  std::vector<T>& spare = spare_vector<T>();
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
  std::vector<T>& operator*() { return v_; }
  std::vector<T>* operator->() { return &v_; }
  const std::vector<T>* operator->() const { return &v_; }

 private:
  std::vector<T> v_;
};

}  // namespace qm::detail
