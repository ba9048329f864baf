// Direct-access records: round trips, numbering from 1, fixed length,
// refused over-long transfers, persistence across connections.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using recio::Iostat;
using recio::OpenSpec;

// Gives start, start + 1, and so on. Ramps with different starts differ at every index, so a
// record read from the wrong place cannot compare equal to the wanted one.
std::vector<double> ramp(std::size_t n, double start) {
  std::vector<double> v(n);
  std::iota(v.begin(), v.end(), start);
  return v;
}

// Small records go through the layer's cache, large ones straight to the
// file; both must behave alike.
class Direct : public ::testing::TestWithParam<std::size_t> {};

// Record 3 is written first, into a file that has no records 1 and 2 yet, so a record's place must
// follow from its number alone and not from the order of the writes.
TEST_P(Direct, RoundTripsInAnyOrderAndAcrossConnections) {
  const std::size_t n = GetParam();  // doubles per record
  const int recl = static_cast<int>(n * sizeof(double));
  tavro_test::TempDir dir;
  const std::string f = dir.file("io.scr");
  recio::open(11, f, OpenSpec::direct(recl));
  for (long r : {3L, 1L, 2L}) {
    const auto v = ramp(n, 100.0 * r);
    recio::write_direct(11, r, v.data(), recl);
  }
  std::vector<double> got(n);
  recio::read_direct(11, 2, got.data(), recl);
  EXPECT_EQ(got, ramp(n, 200.0));
  // A shorter read takes the first values of the record.
  std::vector<double> head(1);
  recio::read_direct(11, 3, head.data(), sizeof(double));
  EXPECT_EQ(head[0], 300.0);
  recio::close(11);
  // Exactly three record lengths: the file holds the data only, with no header or markers between
  // records.
  EXPECT_EQ(tavro_test::read_file(f).size(), 3 * static_cast<std::size_t>(recl));

  // The second connection opens with Old, so the records of the first must still be there; it uses
  // the same record length, on which the place of each record depends.
  recio::open(11, f, OpenSpec::direct(recl, recio::OpenStatus::Old));
  recio::read_direct(11, 1, got.data(), recl);
  EXPECT_EQ(got, ramp(n, 100.0));
  // A short write into a new record leaves the rest of it zero.
  const double one = 1.0;
  recio::write_direct(11, 4, &one, sizeof one);
  recio::read_direct(11, 4, got.data(), recl);
  std::vector<double> want(n, 0.0);
  want[0] = 1.0;
  EXPECT_EQ(got, want);
  recio::close(11, recio::CloseStatus::Delete);
  EXPECT_FALSE(tavro_test::file_exists(f));
}

// Doubles per record, so the record lengths are 8, 200 and 72000 bytes.
INSTANTIATE_TEST_SUITE_P(RecordSizes, Direct, ::testing::Values(1, 25, 9000));

TEST(DirectLimits, LongTransfersAndBadRecordNumbersFail) {
  tavro_test::TempDir dir;
  recio::open(12, dir.file("x.scr"), OpenSpec::direct(16));
  const std::vector<double> three = ramp(3, 1.0);
  EXPECT_EQ(recio::try_write_direct(12, 1, three.data(), 24), Iostat::Error);
  EXPECT_NE(recio::last_error().find("24 bytes do not fit in a record of 16 bytes"), std::string::npos);
  recio::write_direct(12, 1, three.data(), 16);
  recio::write_direct(12, 2, three.data() + 1, 16);
  // The -1.0 fill shows whether a refused read touched the buffer: 24 bytes from record 1 would
  // run 8 bytes into record 2 and put its first value, 2.0, into got[2].
  std::vector<double> got(3, -1.0);
  EXPECT_EQ(recio::try_read_direct(12, 1, got.data(), 24), Iostat::Error);
  EXPECT_EQ(got[2], -1.0);  // nothing spilled in from record 2
  // Numbering starts at 1, so 0 is refused even for a write; record 3 is one past the two written
  // and so cannot be read.
  EXPECT_EQ(recio::try_write_direct(12, 0, three.data(), 8), Iostat::Error);
  EXPECT_EQ(recio::try_read_direct(12, 3, got.data(), 8), Iostat::Error);
  EXPECT_NE(recio::last_error().find("record 3 does not exist"), std::string::npos);
  EXPECT_EQ(recio::try_open(13, dir.file("y.scr"), OpenSpec::direct(0)), Iostat::Error);
  recio::close(12);
}

TEST(DirectLimits, OneByteRecordsCopyAFile) {
  tavro_test::TempDir dir;
  std::string text;
  // 7 and 256 share no factor, so the bytes run through all 256 values, line feeds and zero bytes
  // among them, before repeating.
  for (int k = 0; k < 100000; ++k) text += static_cast<char>(k * 7 % 256);
  tavro_test::write_file(dir.file("src"), text);
  recio::open(14, dir.file("src"), OpenSpec::direct(1, recio::OpenStatus::Old));
  recio::open(15, dir.file("dst"), OpenSpec::direct(1, recio::OpenStatus::Replace));
  char c;
  // The number of the next record in both files. It goes up only after a successful read, so the
  // first read past the end leaves it at 100001.
  long r = 1;
  while (recio::try_read_direct(14, r, &c, 1) == Iostat::Ok) recio::write_direct(15, r++, &c, 1);
  recio::close(14);
  recio::close(15);
  EXPECT_EQ(r - 1, 100000);
  EXPECT_EQ(tavro_test::read_file(dir.file("dst")), text);
}

TEST(DirectLimits, InquireReportsAccessAndRecordLength) {
  tavro_test::TempDir dir;
  recio::open(16, dir.file("z.scr"), OpenSpec::direct(800));
  const auto info = recio::inquire(16);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->access, recio::Access::Direct);
  EXPECT_EQ(info->form, recio::Form::Unformatted);
  EXPECT_EQ(info->recl, 800);
  recio::close(16);
  EXPECT_FALSE(recio::inquire(16).has_value());
}

}  // namespace
