#include "molecule/fixed_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string with_snprintf(double v, unsigned width, unsigned decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), v);
  return text;
}

void expect_same(double v, unsigned width, unsigned decimals) {
  std::string out = "x";
  fixed_format::append_fixed(out, v, width, decimals);
  ASSERT_EQ(out, "x" + with_snprintf(v, width, decimals)) << "value " << std::hexfloat << v;
}

// Values the formatter could get wrong: exact binary ties at each precision
// (rounded half to even by printf), their neighbours one ulp away, decimal
// ties that are not exact in binary, zeros of both signs, small negatives
// that print as "-0.000", carries into a new digit, and values past the
// field width or past the fast path.
std::vector<double> edge_values() {
  std::vector<double> v = {0.0, -0.0, 1e-300, -1e-300, -0.0004, -0.0005, -0.0006, 0.0005, 0.0625, 0.1875,
                           2.5, 3.5, -2.5, 0.125, 0.375, 9.9995, 99.9995, 999.9995, -999.9995, 1.0005, 1.0015,
                           1.2345, -100.5, 12345.6785, 99999.9999, 999999.9996, 1e6, -1e6, 123456789.125, 1e22,
                           -1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
  for (int k = -4000; k <= 4000; ++k) {
    for (double scale : {8.0, 16.0, 1000.0, 100.0}) {
      const double tie = (k + 0.5) / scale;
      v.push_back(tie);
      v.push_back(std::nextafter(tie, 1e300));
      v.push_back(std::nextafter(tie, -1e300));
    }
  }
  return v;
}

}  // namespace

TEST(FixedFormat, MatchesSnprintfOnEdgeAndRandomValues) {
  std::vector<double> values = edge_values();
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
  std::uniform_real_distribution<double> exponent(-8.0, 9.0);
  for (int k = 0; k < 200000; ++k) values.push_back(coordinate(rng));
  for (int k = 0; k < 50000; ++k) values.push_back((k % 2 ? -1 : 1) * std::pow(10.0, exponent(rng)));
  for (double v : values)
    for (unsigned decimals : {0u, 2u, 3u, 6u}) {
      expect_same(v, 8, decimals);
      expect_same(v, 0, decimals);
    }
}

TEST(FixedFormat, NonFiniteValuesAndIntegers) {
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()})
    expect_same(v, 8, 3);
  struct {
    unsigned value, width;
    const char* text;
  } cases[] = {{0, 5, "    0"}, {7, 1, "7"}, {99999, 5, "99999"}, {123456, 5, "123456"}, {4294967295u, 0, "4294967295"}};
  for (const auto& c : cases) {
    std::string out;
    fixed_format::append_unsigned(out, c.value, c.width);
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  fixed_format::append_right(out, std::string("m1"), 3);
  fixed_format::append_right(out, std::string("long"), 3);
  EXPECT_EQ(out, " m1long");
}
