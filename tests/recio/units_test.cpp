// Units: open statuses, close with keep or delete, default files, the
// standard output unit, sequential records with backspace and rewind, and
// units over a descriptor their caller owns.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using recio::Iostat;
using recio::OpenSpec;
using recio::OpenStatus;
using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::write_file;

TEST(Units, OpenStatusesAndCloseKeepOrDelete) {
  tavro_test::TempDir dir;
  const std::string f = dir.file("a.txt");
  EXPECT_EQ(recio::try_open(20, f, OpenSpec::text(OpenStatus::Old)), Iostat::Error);
  EXPECT_NE(recio::last_error().find("file not found"), std::string::npos);
  EXPECT_FALSE(recio::is_connected(20));

  recio::open(20, f, OpenSpec::text(OpenStatus::Unknown));  // a missing file is created
  EXPECT_TRUE(recio::is_connected(20));
  EXPECT_TRUE(file_exists(f));
  recio::write_record(20, "one");
  recio::close(20);
  EXPECT_FALSE(recio::is_connected(20));
  EXPECT_EQ(read_file(f), "one\n");

  EXPECT_EQ(recio::try_open(20, f, OpenSpec::text(OpenStatus::New)), Iostat::Error);
  recio::open(20, f, OpenSpec::text(OpenStatus::Replace));
  recio::close(20, recio::CloseStatus::Delete);
  EXPECT_FALSE(file_exists(f));
  EXPECT_EQ(recio::try_close(20), Iostat::Ok);  // closing a free unit does nothing
}

// A unit over the descriptor of a file its caller made (a result written
// under a temporary name): every message names the file as the caller says,
// closing never removes the file, and the caller's descriptor stays open.
TEST(Units, OverACallersDescriptorUnderTheNameItGives) {
  tavro_test::TempDir dir;
  const std::string temp = dir.file(".result.txt.tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(recio::try_open_descriptor(25, fd, "result.txt", OpenSpec::text()), Iostat::Ok);
  EXPECT_EQ(recio::inquire(25)->file, "result.txt");
  EXPECT_FALSE(recio::inquire(25)->readable);  // a write-only descriptor
  recio::write_record(25, "one");
  std::string line;
  EXPECT_EQ(recio::try_read_line(25, line), Iostat::Error);
  EXPECT_EQ(recio::last_error(), "unit 25 (file 'result.txt'), record 1: file not open for reading");
  // The file is the descriptor's, not what stands at the name.
  EXPECT_EQ(recio::try_open(26, temp, OpenSpec::text()), Iostat::Error);
  EXPECT_NE(recio::last_error().find("already connected to unit 25"), std::string::npos);
  EXPECT_EQ(recio::try_close(25, recio::CloseStatus::Delete), Iostat::Ok);
  EXPECT_EQ(read_file(temp), "one\n");
  EXPECT_EQ(::write(fd, "two\n", 4), 4);  // still the caller's
  EXPECT_EQ(::close(fd), 0);
  EXPECT_EQ(read_file(temp), "one\ntwo\n");
  EXPECT_FALSE(file_exists(dir.file("result.txt")));

  EXPECT_EQ(recio::try_open_descriptor(25, -1, "x", OpenSpec::text()), Iostat::Error);
  EXPECT_FALSE(recio::is_connected(25));
}

// A write that fails is named by the caller's name too, mid-run or at the
// last flush.
TEST(Units, AFailedWriteOverADescriptorNamesTheCallersName) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(recio::try_open_descriptor(25, fd, "listing.lst", OpenSpec::text()), Iostat::Ok);
  recio::write_record(25, "buffered");
  EXPECT_EQ(recio::try_close(25), Iostat::Error);
  EXPECT_EQ(recio::last_error(), "unit 25 (file 'listing.lst'): write failed: No space left on device");
  ::close(fd);
}

TEST(Units, OneFileOnOneUnitAndLayerChosenNumbers) {
  tavro_test::TempDir dir;
  const std::string f = dir.file("b.txt");
  recio::open(21, f);
  EXPECT_EQ(recio::try_open(22, f), Iostat::Error);
  EXPECT_NE(recio::last_error().find("already connected to unit 21"), std::string::npos);
  const recio::FileInfo fi = recio::inquire_file(f);
  EXPECT_TRUE(fi.exists);
  EXPECT_TRUE(fi.opened);
  EXPECT_EQ(fi.unit, 21);
  EXPECT_EQ(recio::try_open(21, f), Iostat::Ok);  // the same connection again
  EXPECT_EQ(recio::try_open(21, f, OpenSpec::direct(8)), Iostat::Error);

  const int u = recio::new_unit();
  EXPECT_LT(u, 0);
  EXPECT_FALSE(recio::is_connected(u));
  const int v = recio::open_new_unit(dir.file("c.txt"));
  EXPECT_NE(v, 21);
  EXPECT_TRUE(recio::is_connected(v));
  recio::close(v);
  recio::close(21);
  EXPECT_FALSE(recio::inquire_file(f).opened);
  EXPECT_FALSE(recio::inquire_file(dir.file("none")).exists);
}

TEST(Units, DefaultFileForAUnitNeverOpened) {
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  write_file("fort.9", "old content\nmore\n");
  EXPECT_FALSE(recio::is_connected(9));
  recio::write_record(9, "table");
  EXPECT_TRUE(recio::is_connected(9));
  EXPECT_EQ(recio::inquire(9)->file, "fort.9");
  recio::close(9);
  EXPECT_EQ(read_file("fort.9"), "table\n");
  // Reading a unit never opened needs its default file to exist.
  EXPECT_EQ(recio::try_read_free(10, {}), Iostat::Error);
  EXPECT_NE(recio::last_error().find("fort.10"), std::string::npos) << recio::last_error();
}

TEST(Units, StandardOutputIsUnitSixUntilReopened) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child([&] {
    recio::write_free(recio::kStandardOutput, "to the terminal");
    recio::open(6, dir.file("soint"));
    recio::write_free(6, "to the file");
    recio::close(6);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " to the terminal\n");
  EXPECT_EQ(read_file(dir.file("soint")), " to the file\n");
}

TEST(Units, RecordsIntoFixedBuffersWithBackspaceAndRewind) {
  tavro_test::TempDir dir;
  const std::string f = dir.file("r.txt");
  write_file(f, "short\r\nexactly-10\na line longer than ten\n\n");
  recio::open(23, f, OpenSpec::text(OpenStatus::Old));
  std::string buf(10, '?');
  recio::read_record(23, buf);
  EXPECT_EQ(buf, "short     ");  // CR stripped, padded
  recio::read_record(23, buf);
  EXPECT_EQ(buf, "exactly-10");
  recio::backspace(23);
  recio::read_record(23, buf);
  EXPECT_EQ(buf, "exactly-10");
  recio::read_record(23, buf);
  EXPECT_EQ(buf, "a line lon");  // cut
  recio::read_record(23, buf);
  EXPECT_EQ(buf, std::string(10, ' '));
  EXPECT_EQ(recio::records_passed(23), 4);
  EXPECT_EQ(recio::try_read_record(23, buf), Iostat::End);
  // Backspace after the end steps back in front of the end only.
  recio::backspace(23);
  EXPECT_EQ(recio::try_read_record(23, buf), Iostat::End);
  recio::rewind(23);
  EXPECT_EQ(recio::records_passed(23), 0);
  recio::read_record(23, buf);
  EXPECT_EQ(buf, "short     ");
  recio::close(23);
}

TEST(Units, AWriteMakesItsRecordTheLast) {
  tavro_test::TempDir dir;
  const std::string f = dir.file("w.txt");
  write_file(f, "r1\nr2\nr3\nr4\n");
  recio::open(24, f, OpenSpec::text(OpenStatus::Unknown));
  std::string line;
  recio::read_line(24, line);
  recio::read_line(24, line);
  recio::backspace(24);
  recio::write_record(24, "new2");
  recio::write_record(24, "new3");
  EXPECT_EQ(recio::try_read_line(24, line), Iostat::End);
  recio::rewind(24);
  recio::read_line(24, line);
  EXPECT_EQ(line, "r1");
  recio::close(24);
  EXPECT_EQ(read_file(f), "r1\nnew2\nnew3\n");

  // A report opened on an existing file is written from its start.
  recio::open(24, f);
  recio::write_record(24, "report");
  recio::close(24);
  EXPECT_EQ(read_file(f), "report\n");
}

TEST(Units, SequentialUnformattedRecords) {
  tavro_test::TempDir dir;
  const std::string f = dir.file("b.bin");
  const double a[3] = {1.5, -2.0, 3.25};
  recio::open(25, f, OpenSpec::binary(OpenStatus::Replace));
  recio::write_unformatted(25, a, sizeof a);
  recio::write_unformatted(25, a, sizeof(double));
  recio::rewind(25);
  double b[3] = {0, 0, 0};
  recio::read_unformatted(25, b, 2 * sizeof(double));  // fewer values than the record holds
  EXPECT_EQ(b[1], -2.0);
  EXPECT_EQ(recio::try_read_unformatted(25, b, 2 * sizeof(double)), Iostat::Error);  // too short
  EXPECT_EQ(recio::try_read_unformatted(25, b, sizeof(double)), Iostat::End);
  recio::close(25);
  // Frames: 4-byte little-endian length before and after the payload.
  const std::string bytes = read_file(f);
  ASSERT_EQ(bytes.size(), 8 + 24 + 8 + 8u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x18\0\0\0", 4));
  EXPECT_EQ(bytes.substr(28, 4), std::string("\x18\0\0\0", 4));

  write_file(f, bytes.substr(0, 20));  // a record cut short
  recio::open(25, f, OpenSpec::binary(OpenStatus::Old));
  EXPECT_EQ(recio::try_read_unformatted(25, b, 8), Iostat::Error);
  EXPECT_NE(recio::last_error().find("damaged record frame"), std::string::npos);
  recio::close(25);
}

TEST(Units, WrongKindOfOperationFails) {
  tavro_test::TempDir dir;
  recio::open(26, dir.file("d.bin"), OpenSpec::direct(16));
  std::string line;
  EXPECT_EQ(recio::try_read_line(26, line), Iostat::Error);
  EXPECT_EQ(recio::try_rewind(26), Iostat::Error);
  recio::close(26);
  recio::open(26, dir.file("t.txt"));
  double x = 0;
  EXPECT_EQ(recio::try_write_direct(26, 1, &x, sizeof x), Iostat::Error);
  EXPECT_EQ(recio::try_write_unformatted(26, &x, sizeof x), Iostat::Error);
  recio::close(26);
  EXPECT_EQ(recio::try_open(26, dir.path()), Iostat::Error);  // a directory
}

}  // namespace
