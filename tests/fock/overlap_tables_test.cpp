// The process-wide overlap tables: grid, look-up index and closed forms.
#include "fock/overlap_tables.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

namespace {

class OverlapTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { slater::build_overlap_tables(); }
};

// A value is taken from the interval [i/100, (i+1)/100) that holds p: the
// whole part of 100 p for the double p itself (4.80 is stored just below
// 4.8), and the zero entry from p = 1000 on.
TEST_F(OverlapTables, IndexRuleAtIntervalEdgesAndBeyondTheRange) {
  struct Case {
    double p;
    int index;
  } cases[] = {
      {0.0, 0},
      {0.004, 0},
      {std::nextafter(0.01, 0.0), 0},
      {4.8001, 480},
      {4.805, 480},
      {std::nextafter(4.81, 0.0), 480},
      {4.80, 479},
      {4.81, 481},
      {999.999, 99999},
      {std::nextafter(1000.0, 0.0), 99999},
      {1000.0, 100000},
      {1000.5, 100000},
      {1e300, 100000},
      // No p reads outside the tables: infinite, not a number, below 0.
      {std::numeric_limits<double>::infinity(), 100000},
      {std::numeric_limits<double>::quiet_NaN(), 100000},
      {-1.0, 100000},
  };
  for (const Case& c : cases) EXPECT_EQ(slater::overlap_table_index(c.p), c.index) << c.p;
  for (const double* table : {slater::_1S1S, slater::_2S2S, slater::_2S2Sig, slater::_2Sig2Sig,
                              slater::_2Pi2Pi, slater::_1S2S_hc, slater::_1S2Sig_hc})
    EXPECT_EQ(table[slater::HASH_S], 0.0);
}

// Entry i holds the overlap at p_i = 0.005 + 0.01 i.
TEST_F(OverlapTables, EqualExponentEntriesMatchClosedFormsAtTheGridPoints) {
  double worst = 0.0;
  for (int i = 0; i < slater::HASH_S; ++i) {
    const double p = 0.005 + 0.01 * i;
    const double e = std::exp(-p);
    const double s11 = e * (1 + p + p * p / 3);
    const double s22 = e * (1 + p + 4 * p * p / 9 + p * p * p / 9 + p * p * p * p / 45);
    const double spi = e * (1 + p + 2 * p * p / 5 + p * p * p / 15);
    worst = std::fmax(worst, std::fabs(slater::_1S1S[i] - s11));
    worst = std::fmax(worst, std::fabs(slater::_2S2S[i] - s22));
    worst = std::fmax(worst, std::fabs(slater::_2Pi2Pi[i] - spi));
    if (worst > 1e-10) FAIL() << "entry " << i << " p=" << p << " off by " << worst;
  }
  EXPECT_GT(slater::_1S1S[0], 0.99);
}

}  // namespace
