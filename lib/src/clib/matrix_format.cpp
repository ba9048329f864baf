#include "clib/matrix_format.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace clib {

namespace {

// 10^digits; a negative count rounds to whole units.
double rounding_factor(int digits) { return digits <= 0 ? 1.0 : std::pow(10.0, digits); }

// The stream's default notation (%g) with the fewest significant digits,
// six or more, that give back exactly `y`: short values print as a default
// stream prints them, longer ones keep the decimals they were rounded to.
std::string general_text(double y) {
  char buf[64];
  for (int precision = 6; precision <= 17; ++precision) {
    auto res = std::to_chars(buf, buf + sizeof buf, y, std::chars_format::general, precision);
    std::string text(buf, res.ptr);
    if (!std::isfinite(y) || precision == 17) return text;
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == y) return text;
  }
  return std::string();  // not reached
}

}  // namespace

std::string double_tos(double x, int digits) {
  const double factor = rounding_factor(digits);
  const double scaled = x * factor;
  // Beyond the range of the scaling the value is already as rounded as it gets.
  double y = std::isfinite(scaled) ? std::round(scaled) / factor : x;
  if (y == 0.0) y = 0.0;  // no "-0"
  return general_text(y);
}

std::ostream& operator<<(std::ostream& os, const Matrix& m) {
  os << "Matrix Attributes\n"
     << "rows " << m.get_rows() << "\ncols " << m.get_cols() << "\nshel " << m.get_shel();
  for (int s = 1; s <= m.get_shel(); ++s) {
    os << "\nShelf " << s << "\n\t";
    for (int j = 1; j <= m.get_cols(); ++j) os << "Col " << j << '\t';
    os << "\n";
    for (int i = 1; i <= m.get_rows(); ++i) {
      os << "Row " << i << '\t';
      for (int j = 1; j <= m.get_cols(); ++j) os << m.get_elem(i, j, s) << '\t';
      os << "\n";
    }
  }
  return os;
}

namespace matrix_detail {

namespace {

// The rounded texts of every row (column), each computed once rather than
// once per compared pair.
std::vector<std::vector<std::string>> rounded_lines(const Matrix& m, bool by_rows, int digits) {
  const int lines = by_rows ? m.get_rows() : m.get_cols();
  const int length = by_rows ? m.get_cols() : m.get_rows();
  std::vector<std::vector<std::string>> out(lines);
  for (int l = 1; l <= lines; ++l)
    for (int k = 1; k <= length; ++k)
      out[l - 1].push_back(double_tos(by_rows ? m.get_elem(l, k) : m.get_elem(k, l), digits));
  return out;
}

}  // namespace

std::vector<int> match_lines(const Matrix& mine, const Matrix& theirs, bool by_rows, int digits) {
  const auto a = rounded_lines(mine, by_rows, digits);
  const auto b = rounded_lines(theirs, by_rows, digits);
  std::vector<int> found(a.size(), -1);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j)
      if (a[i] == b[j]) found[i] = static_cast<int>(j) + 1;
  return found;
}

}  // namespace matrix_detail
}  // namespace clib
