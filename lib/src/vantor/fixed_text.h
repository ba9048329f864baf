// Fixed-length text: N characters, blank-padded, blank when constructed.
// Assigning a longer text cuts it at N, a shorter one is padded, as a
// charN variable of the records behaves. `str()` gives all N characters
// (trailing blanks included); `trimmed()` drops the trailing blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor {

template <std::size_t N>
class FixedText {
 public:
  FixedText() { clear(); }
  FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit like a Fortran assignment
  FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  void clear() {
    for (auto& c : c_) c = ' ';
  }
  static constexpr std::size_t size() { return N; }
  std::string str() const { return std::string(c_, N); }
  std::string_view view() const { return std::string_view(c_, N); }
  std::string trimmed() const {
    std::size_t n = N;
    while (n > 0 && c_[n - 1] == ' ') --n;
    return std::string(c_, n);
  }
  char& operator[](std::size_t k) { return c_[k]; }
  char operator[](std::size_t k) const { return c_[k]; }
  bool operator==(std::string_view s) const { return view() == FixedText(s).view(); }
  bool operator!=(std::string_view s) const { return !(*this == s); }

 private:
  void assign(std::string_view s) {
    for (std::size_t k = 0; k < N; ++k) c_[k] = k < s.size() ? s[k] : ' ';
  }
  char c_[N];
};

}  // namespace vantor
