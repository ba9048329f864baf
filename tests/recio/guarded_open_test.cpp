// The two guarded open statuses: Input (a regular file, read only, never a
// FIFO or device) and Fresh (created new, never written through whatever
// stands at the name).
#include <gtest/gtest.h>

#include <sys/stat.h>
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

bool is_symlink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(GuardedOpen, InputReadsRegularFilesAndLinksToThem) {
  tavro_test::TempDir dir;
  write_file(dir.file("in.txt"), "first\nsecond\n");
  ASSERT_EQ(::symlink("in.txt", dir.file("link.txt").c_str()), 0);
  for (const char* name : {"in.txt", "link.txt"}) {
    SCOPED_TRACE(name);
    recio::open(30, dir.file(name), OpenSpec::text(OpenStatus::Input));
    std::string line;
    recio::read_line(30, line);
    EXPECT_EQ(line, "first");
    EXPECT_FALSE(recio::inquire(30)->writable);
    EXPECT_EQ(recio::try_write_record(30, "x"), Iostat::Error);
    recio::close(30);
  }
  EXPECT_EQ(read_file(dir.file("in.txt")), "first\nsecond\n");
}

// Each refused before a byte is read: the FIFO has no writer, so an open or
// a read that waited for one would never return.
TEST(GuardedOpen, InputRefusesWhatIsNotARegularFile) {
  tavro_test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.file("zero").c_str()), 0);
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {dir.file("fifo"), "not a regular file (a FIFO)"},
      {"/dev/zero", "not a regular file (a character device)"},
      {dir.file("zero"), "not a regular file (a character device)"},
      {dir.file("folder"), "is a directory"},
      {dir.file("missing"), "file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const OpenSpec& spec : {OpenSpec::text(OpenStatus::Input), OpenSpec::binary(OpenStatus::Input)}) {
      EXPECT_EQ(recio::try_open(31, c.path, spec), Iostat::Error);
      EXPECT_FALSE(recio::is_connected(31));
      EXPECT_EQ(recio::last_reason(), c.reason);
      EXPECT_EQ(recio::last_error(), "unit 31 (file '" + c.path + "'): " + c.reason);
    }
  }
  EXPECT_FALSE(file_exists(dir.file("missing")));
}

TEST(GuardedOpen, FreshCreatesAnewAndRemovesOnlyAStaleRegularFile) {
  tavro_test::TempDir dir;
  const std::string f = dir.file("work.scr");
  // A stale file that is also reachable under another name (a hard link):
  // the name is removed, the other name keeps its bytes.
  write_file(dir.file("kept"), "earlier bytes");
  ASSERT_EQ(::link(dir.file("kept").c_str(), f.c_str()), 0);
  recio::open(32, f, OpenSpec::direct(8, OpenStatus::Fresh));
  const double v = 2.5;
  recio::write_direct(32, 2, &v, sizeof v);
  double back = 0.0;
  recio::read_direct(32, 2, &back, sizeof back);
  EXPECT_EQ(back, 2.5);
  recio::close(32);
  EXPECT_EQ(read_file(dir.file("kept")), "earlier bytes");
  EXPECT_EQ(read_file(f).size(), 16u);  // record 1 zero, record 2

  // A missing name is simply created; text connections work the same way.
  recio::open(32, dir.file("new.txt"), OpenSpec::text(OpenStatus::Fresh));
  recio::write_record(32, "line");
  recio::close(32);
  EXPECT_EQ(read_file(dir.file("new.txt")), "line\n");
}

TEST(GuardedOpen, FreshNeverWritesThroughWhatStandsAtTheName) {
  tavro_test::TempDir dir;
  write_file(dir.file("target"), "precious");
  ASSERT_EQ(::symlink("target", dir.file("link.scr").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", dir.file("dangling.scr").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo.scr").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir.file("folder.scr").c_str(), 0755), 0);
  struct Case {
    const char* name;
    const char* kind;
  };
  const Case cases[] = {
      {"link.scr", "a symbolic link"},
      {"dangling.scr", "a symbolic link"},
      {"fifo.scr", "a FIFO"},
      {"folder.scr", "a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(recio::try_open(33, dir.file(c.name), OpenSpec::direct(16, OpenStatus::Fresh)), Iostat::Error);
    EXPECT_FALSE(recio::is_connected(33));
    EXPECT_EQ(recio::last_reason(), std::string(c.kind) + " is in the way (a new file is never written through it)");
  }
  // Everything stays as it was: the link, its target, and no file where the
  // dangling link points.
  EXPECT_TRUE(is_symlink(dir.file("link.scr")));
  EXPECT_TRUE(is_symlink(dir.file("dangling.scr")));
  EXPECT_EQ(read_file(dir.file("target")), "precious");
  EXPECT_FALSE(file_exists(dir.file("nowhere")));
}

// The older statuses keep following links: callers that want that (the
// report of a program, a listing sent to /dev/null) still get it.
TEST(GuardedOpen, ReplaceStillWritesThroughALink) {
  tavro_test::TempDir dir;
  write_file(dir.file("target"), "old");
  ASSERT_EQ(::symlink("target", dir.file("out.txt").c_str()), 0);
  recio::open(34, dir.file("out.txt"), OpenSpec::text(OpenStatus::Replace));
  recio::write_record(34, "new");
  recio::close(34);
  EXPECT_EQ(read_file(dir.file("target")), "new\n");
}

}  // namespace
