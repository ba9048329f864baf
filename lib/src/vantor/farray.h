// Arrays indexed like the records they model: explicit lower and upper
// bounds per dimension (1-based unless given), the first index running
// fastest. Every access is bounds-checked; an index outside its dimension
// ends the process through `farray_bounds_fault` (a programming fault, not
// an input failure). Hot loops may take `data()` and index the column-major
// storage themselves.
//
//   FArray2<double, 1, 3, 1, MXATM> coord;   coord(i, iat), i = 1..3
//   FArray3<int, 0, 3, 0, 3, 0, 3> ipt;      ipt(lx, ly, lz)
//
// Storage is a plain member array, so a static object is zero at start-up.
#pragma once

#include <cstddef>

namespace vantor {

[[noreturn]] void farray_bounds_fault(int index, int lower, int upper);

namespace detail {
inline int farray_offset(int i, int lo, int hi) {
  if (i < lo || i > hi) farray_bounds_fault(i, lo, hi);
  return i - lo;
}
}  // namespace detail

template <class T, int L1, int U1>
class FArray1 {
 public:
  static constexpr int lower = L1, upper = U1;
  static constexpr std::size_t size() { return U1 - L1 + 1; }
  T& operator()(int i) { return v_[detail::farray_offset(i, L1, U1)]; }
  const T& operator()(int i) const { return v_[detail::farray_offset(i, L1, U1)]; }
  T* data() { return v_; }
  const T* data() const { return v_; }
  void fill(const T& x) {
    for (auto& e : v_) e = x;
  }

 private:
  T v_[U1 - L1 + 1];
};

template <class T, int L1, int U1, int L2, int U2>
class FArray2 {
 public:
  static constexpr int n1 = U1 - L1 + 1, n2 = U2 - L2 + 1;
  static constexpr std::size_t size() { return std::size_t(n1) * n2; }
  T& operator()(int i, int j) { return v_[index(i, j)]; }
  const T& operator()(int i, int j) const { return v_[index(i, j)]; }
  // Column j as a pointer to its n1 elements (element i at [i - L1]).
  T* column(int j) { return v_ + std::size_t(detail::farray_offset(j, L2, U2)) * n1; }
  const T* column(int j) const { return v_ + std::size_t(detail::farray_offset(j, L2, U2)) * n1; }
  T* data() { return v_; }
  const T* data() const { return v_; }
  void fill(const T& x) {
    for (auto& e : v_) e = x;
  }

 private:
  static std::size_t index(int i, int j) {
    return detail::farray_offset(i, L1, U1) + std::size_t(detail::farray_offset(j, L2, U2)) * n1;
  }
  T v_[size()];
};

template <class T, int L1, int U1, int L2, int U2, int L3, int U3>
class FArray3 {
 public:
  static constexpr int n1 = U1 - L1 + 1, n2 = U2 - L2 + 1, n3 = U3 - L3 + 1;
  static constexpr std::size_t size() { return std::size_t(n1) * n2 * n3; }
  T& operator()(int i, int j, int k) { return v_[index(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return v_[index(i, j, k)]; }
  T* data() { return v_; }
  const T* data() const { return v_; }
  void fill(const T& x) {
    for (auto& e : v_) e = x;
  }

 private:
  static std::size_t index(int i, int j, int k) {
    return detail::farray_offset(i, L1, U1) +
           std::size_t(n1) * (detail::farray_offset(j, L2, U2) + std::size_t(n2) * detail::farray_offset(k, L3, U3));
  }
  T v_[size()];
};

}  // namespace vantor
