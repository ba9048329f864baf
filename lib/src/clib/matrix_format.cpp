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

std::vector<std::vector<std::string>> rounded_rows(const Matrix& m, int digits) {
  std::vector<std::vector<std::string>> out(m.get_rows());
  for (int i = 1; i <= m.get_rows(); ++i)
    for (int j = 1; j <= m.get_cols(); ++j) out[i - 1].push_back(double_tos(m.get_elem(i, j), digits));
  return out;
}

std::vector<std::vector<std::string>> rounded_cols(const Matrix& m, int digits) {
  std::vector<std::vector<std::string>> out(m.get_cols());
  for (int j = 1; j <= m.get_cols(); ++j)
    for (int i = 1; i <= m.get_rows(); ++i) out[j - 1].push_back(double_tos(m.get_elem(i, j), digits));
  return out;
}

}  // namespace matrix_detail
}  // namespace clib
