// The spine's small parts: date line, unknown fileio option, cputime,
// fixed-length texts and bounds-checked arrays.
#include <gtest/gtest.h>

#include <string>

#include "recio/recio.h"
#include "vantor/banner.h"
#include "vantor/cputime.h"
#include "vantor/farray.h"
#include "vantor/fileio.h"
#include "vantor/fixed_text.h"
#include "vantor/records.h"
#include "vantor_fixture.h"

namespace {

using namespace vantor;

// std::tm counts months from 0 and years from 1900, so month 0 with year 124 is Jan 2024. A
// one-digit day is filled with a blank, which keeps the line the same length.
TEST(VantorSpine, DateLine) {
  std::tm t{};
  t.tm_mday = 5, t.tm_mon = 0, t.tm_year = 124, t.tm_hour = 14, t.tm_min = 3, t.tm_sec = 7;
  EXPECT_EQ(date_line(t), " ***  5 Jan 2024 - 14:03:07 ***");
  t.tm_mday = 31, t.tm_mon = 11, t.tm_year = 99, t.tm_hour = 0, t.tm_min = 0, t.tm_sec = 59;
  EXPECT_EQ(date_line(t), " *** 31 Dec 1999 - 00:00:59 ***");
}

TEST(VantorSpine, UnknownFileioOptionIsReportedAndTheRunGoesOn) {
  vantor_test::InProcess io("C 0 0 0 1\nEND\n");
  fileio("OPEN SOME FILES");
  fileio("OPEN MOS PERMANENT FILES   ");  // trailing blanks ignored
  // The text up to the option's end is 16 + 15 = 31 characters, so the blanks fill the report line
  // to 80.
  EXPECT_EQ(io.report(), " UNKNOWN OPTION OPEN SOME FILES" + std::string(80 - 31, ' ') + "\n");
  EXPECT_EQ(cfileio.fname(12).str(), "iomom.scr ");
  EXPECT_EQ(cfileio.fname(1).str(), std::string(10, ' '));
}

TEST(VantorSpine, CputimeNeverBelowItsFloorAndGrows) {
  rmoleculed.cpumin = 1.0e-14;
  cputime();
  const double t0 = rmoleculed.cputot;
  EXPECT_GE(t0, 1.0e-14);
  // volatile keeps the compiler from dropping the loop, so that CPU time passes between the two
  // readings and the strict comparison can hold.
  volatile double x = 0.0;
  for (long k = 0; k < 20000000; ++k) x = x + 1e-9 * double(k % 7);
  cputime();
  EXPECT_GT(rmoleculed.cputot, t0);
  rmoleculed.cpumin = 1.0e9;  // a floor above any reading
  cputime();
  EXPECT_EQ(rmoleculed.cputot, 1.0e9);
  // The record outlives this test, so the huge floor must not stay in it.
  rmoleculed.cpumin = 1.0e-14;
}

TEST(VantorSpine, FixedTextCutsAndPads) {
  FixedText<4> t;
  EXPECT_EQ(t.str(), "    ");
  t = "ZEFFX";
  EXPECT_EQ(t.str(), "ZEFF");
  t = "AT";
  EXPECT_EQ(t.str(), "AT  ");
  EXPECT_TRUE(t == "AT");
  EXPECT_EQ(t.trimmed(), "AT");
}

TEST(VantorSpine, ArraysAreColumnMajorWithTheirBounds) {
  FArray2<int, 1, 3, 1, 4> a;
  a.fill(0);
  a(2, 3) = 7;
  // Three rows per column put element (2, 3) at offset 2 * 3 + 1 = 7, and column(3) starts at
  // offset 6.
  EXPECT_EQ(a.data()[(3 - 1) * 3 + (2 - 1)], 7);
  EXPECT_EQ(a.column(3)[1], 7);
  FArray1<double, -1, 61> d;
  d(-1) = 1.5;
  EXPECT_EQ(d.data()[0], 1.5);
  const auto r = tavro_test::run_in_child([] {
    FArray1<int, 1, 3> v;
    volatile int i = 4;
    v(i) = 1;
  });
  // The bounds check ends the child by a signal, not by an exit status.
  EXPECT_FALSE(r.exited);
  EXPECT_NE(r.err.find("index 4 outside 1..3"), std::string::npos) << r.err;
}

}  // namespace
