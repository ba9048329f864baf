/*
 * Exercises the path, existence, reading, directory, line counting, backup and glob helpers on
 * real files. Tests that write do so in a temporary directory of their own, prepare a state there,
 * call the helper and then look at the return value, the messages and what is left on disk. Cases
 * that end the process or change its root directory run in a child, so the test program itself
 * carries on unaffected.
 */
#include "clib/tvutil_files.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::read_file;
using tavro_test::write_file;

namespace {

TEST(PathSplit, ParentAndBaseName) {
  // Slash and backslash both separate, and the last of either kind decides: "a/b\c" splits before
  // c. A file in the root has the same empty parent as a bare name, so the parent alone can't tell
  // them apart.
  struct Case {
    std::string path, parent, base;
  } cases[] = {
      {"dir/sub/file.txt", "dir/sub", "file.txt"},
      {"file.txt", "", "file.txt"},
      {"/file", "", "file"},
      {"dir/", "dir", ""},
      {"a\\b", "a", "b"},
      {"a/b\\c", "a/b", "c"},
  };
  for (const Case& c : cases) {
    const auto parts = getParentPathAndBasename(c.path);
    EXPECT_EQ(parts.first, c.parent) << c.path;
    EXPECT_EQ(parts.second, c.base) << c.path;
  }
}

TEST(ExistenceTests, FilesDirectoriesAndMissingPaths) {
  tavro_test::TempDir tmp;
  const std::string f = tmp.file("plain.txt");
  write_file(f, "x");
  const std::string missing = tmp.file("missing");

  EXPECT_TRUE(fileExist(f.c_str()));
  EXPECT_TRUE(fileExist(tmp.path().c_str()));
  EXPECT_FALSE(fileExist(missing.c_str()));

  EXPECT_EQ(::file_exists(f.c_str()), 1);
  EXPECT_EQ(::file_exists(missing.c_str()), 0);
  EXPECT_EQ(::file_exists(nullptr), 0);
  EXPECT_EQ(_file_exist(f), 1);
  EXPECT_EQ(_file_exist(missing), 0);
  EXPECT_EQ(_file_exist(""), 0);

  EXPECT_EQ(dir_exists("/"), 1);
  EXPECT_EQ(dir_exists(tmp.path().c_str()), 1);
  EXPECT_EQ(dir_exists(f.c_str()), 0);
  EXPECT_EQ(dir_exists(missing.c_str()), 0);
  // The path goes through a plain file, so the lookup itself fails; the answer must be 0 just as
  // for a missing directory.
  EXPECT_EQ(dir_exists((f + "/below").c_str()), 0);  // a leading part is not a directory
}

// One open decides and reads: a regular file whole (a link to one
// followed); a FIFO without a writer, a device and a folder refused without
// waiting or reading; a missing file with the system's reason.
TEST(ReadRegularFile, ReadsOnlyRegularFiles) {
  tavro_test::TempDir tmp;
  const std::string text(200000, 'q');
  write_file(tmp.file("big"), text);
  ASSERT_EQ(::symlink(tmp.file("big").c_str(), tmp.file("link").c_str()), 0);
  ASSERT_EQ(::mkfifo(tmp.file("fifo").c_str(), 0600), 0);
  std::string got;
  // Starts as true so that a successful read has to clear it.
  bool not_regular = true;
  for (const char* name : {"big", "link"}) {
    EXPECT_TRUE(read_regular_file(tmp.file(name).c_str(), got, not_regular)) << name;
    EXPECT_FALSE(not_regular) << name;
    EXPECT_EQ(got, text) << name;
  }
  for (const std::string& path : {tmp.file("fifo"), std::string("/dev/zero"), tmp.path()}) {
    EXPECT_FALSE(read_regular_file(path.c_str(), got, not_regular)) << path;
    EXPECT_TRUE(not_regular) << path;
    // The text of the preceding successful read must not survive a refusal.
    EXPECT_TRUE(got.empty()) << path;
  }
  errno = 0;
  EXPECT_FALSE(read_regular_file(tmp.file("missing").c_str(), got, not_regular));
  // The flag is still true from the refused paths above, so false shows that a missing file resets
  // it; errno then tells the reason.
  EXPECT_FALSE(not_regular);
  EXPECT_EQ(errno, ENOENT);
}

TEST(CreateDirectory, CreatesOnceAndRefusesAFileInTheWay) {
  tavro_test::TempDir tmp;
  const std::string d = tmp.file("made");
  ASSERT_EQ(create_directory(d.c_str()), 0);
  struct stat st;
  ASSERT_EQ(stat(d.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask covers group write and all rights of others. Only these bits are tested, because the
  // process's umask may take away more.
  EXPECT_EQ(st.st_mode & 0027, 0u);  // never wider than 0750
  EXPECT_EQ(create_directory(d.c_str()), 0);  // already there

  const std::string f = tmp.file("plain");
  write_file(f, "data");
  errno = 0;
  EXPECT_EQ(create_directory(f.c_str()), -1);
  // An existing plain file is reported as ENOTDIR, and its contents stay as they were.
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(read_file(f), "data");

  EXPECT_EQ(create_directory(tmp.file("no/such/parent").c_str()), -1);  // last part only
}

TEST(WorkDir, IsTheCurrentDirectory) {
  tavro_test::TempDir tmp;
  tavro_test::ScopedChdir in(tmp.path());
  char expected[4096];
  // The expected path comes from getcwd and not from tmp.path(), which could differ if the
  // temporary directory is reached through a link.
  ASSERT_NE(getcwd(expected, sizeof expected), nullptr);
  std::string dir = "stale";
  get_workdir(dir);
  EXPECT_EQ(dir, expected);
}

// "\n", "\r\n" and a lone "\r" each end one line. In the last case of the table the ends are "\n",
// "\n", "\r\n" and "\r", which makes 4.
TEST(CountLines, EachLineEndCountsOnce) {
  tavro_test::TempDir tmp;
  struct Case {
    std::string text;
    int lines;
  } cases[] = {
      {"", 0},
      {"a\nb\n", 2},
      {"a\r\nb\r\n", 2},
      {"a\r\nb", 1},  // a last line without an end is not counted
      {"a\rb\r", 2},  // old-style carriage-return ends
      {"\n\n\r\n\r", 4},
  };
  for (const Case& c : cases) {
    const std::string f = tmp.file("lines.txt");
    write_file(f, c.text);
    EXPECT_EQ(count_lines(f.c_str()), c.lines) << testing::PrintToString(c.text);
  }
  // A "\r\n" split across the reader's internal buffer is still one line end.
  std::string big(65535, 'x');
  // After 65535 letters the "\r" is the last byte of the first 65536 and the "\n" the first byte
  // after them. Counting the two apart would give 3 lines instead of 2.
  big += "\r\nend\n";
  write_file(tmp.file("big.txt"), big);
  EXPECT_EQ(count_lines(tmp.file("big.txt").c_str()), 2);
}

TEST(CountLines, MissingFileEndsTheProgram) {
  // A missing file ends the process with status 255 instead of returning a count, so the call
  // needs a child.
  const auto r = tavro_test::run_in_child([] { count_lines("/nonexistent/dir/in.txt"); });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "ERROR: Failed to open input file /nonexistent/dir/in.txt\n");
}

TEST(BackupFile, AppendsHashAndReplacesEarlier) {
  tavro_test::TempDir tmp;
  const std::string f = tmp.file("a.txt");
  EXPECT_EQ(backup_file(f.c_str()), 0);  // nothing to do
  write_file(f, "one");
  // An earlier backup is in the way, so the rename has to replace "old" with "one". Only one
  // generation is kept in this scheme.
  write_file(f + "#", "old");
  EXPECT_EQ(backup_file(f.c_str()), 0);
  EXPECT_FALSE(tavro_test::file_exists(f));
  EXPECT_EQ(read_file(f + "#"), "one");
}

TEST(NumberedBackup, TakesTheFirstFreeNumber) {
  tavro_test::TempDir tmp;
  tavro_test::ScopedChdir in(tmp.path());
  write_file("out.dat", "current");
  write_file("out.dat.1", "b1");
  write_file("out.dat.2", "b2");
  testing::internal::CaptureStderr();
  make_file_backup("out.dat");
  // A name without a directory is reported with "./" in front of the backup, while names with a
  // path are printed as given.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Backed up out.dat to ./out.dat.3\n");
  EXPECT_FALSE(tavro_test::file_exists("out.dat"));
  EXPECT_EQ(read_file("out.dat.3"), "current");
  EXPECT_EQ(read_file("out.dat.1"), "b1");

  testing::internal::CaptureStderr();
  // Neither a missing file nor an empty name is an error: both calls stay silent and create
  // nothing.
  make_file_backup("out.dat");  // gone now: nothing to do
  make_file_backup("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(tavro_test::file_exists("out.dat.4"));
}

TEST(NumberedBackup, NineBackupsRotateTheOldestOutAndKeepTheRest) {
  tavro_test::TempDir tmp;
  const std::string f = tmp.file("out.dat");
  // Fills all nine numbers, so that each of the following backups has to make room first.
  for (int k = 1; k <= 9; ++k) write_file(f + "." + std::to_string(k), "b" + std::to_string(k));

  // Each round drops .1, moves .2 to .9 down by one and stores the file as .9. After round 1 the
  // list is b2 to b9 and new1; after round 2 it is b3 to b9, new1 and new2. The number 10 is not
  // used.
  for (int round = 1; round <= 2; ++round) {
    write_file(f, "new" + std::to_string(round));
    testing::internal::CaptureStderr();
    make_file_backup(f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Removed oldest backup " + f + ".1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Backed up " + f + " to " + f + ".9\n"), std::string::npos) << err;
    EXPECT_FALSE(tavro_test::file_exists(f));
    EXPECT_FALSE(tavro_test::file_exists(f + ".10"));
  }
  // The two oldest are gone, everything else moved down in order.
  const std::vector<std::string> expected = {"b3", "b4", "b5", "b6", "b7",
                                             "b8", "b9", "new1", "new2"};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(read_file(f + "." + std::to_string(k)), expected[k - 1]);
}

TEST(NumberedBackup, AnyEntryHoldsItsNumber) {
  // A dangling link cannot be opened for reading, yet renaming onto it would
  // destroy it: it keeps its number.
  tavro_test::TempDir tmp;
  const std::string f = tmp.file("out.dat");
  write_file(f, "current");
  ASSERT_EQ(symlink("nowhere", (f + ".1").c_str()), 0);
  testing::internal::CaptureStderr();
  make_file_backup(f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Backed up " + f + " to " + f + ".2\n");
  char target[64] = {0};
  // readlink returns the length of the target, 7 for "nowhere", which shows that the link is still
  // there. One byte of the buffer is held back because readlink adds no terminator.
  EXPECT_EQ(readlink((f + ".1").c_str(), target, sizeof target - 1), 7);
}

// Makes `dir` the root of this (child) process; false when the system does
// not allow it.
bool enter_root(const std::string& dir) {
  // Changing the root needs privilege. A process without it first enters a new user namespace,
  // where it can hold that right.
  if (geteuid() != 0) {
    // The ids must be read before unshare: in the new namespace they are unmapped until the map
    // files are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER) != 0) return false;
    auto put = [](const char* file, const std::string& text) {
      FILE* f = std::fopen(file, "w");
      if (f == nullptr) return false;
      const bool ok = std::fputs(text.c_str(), f) >= 0;
      // The text is buffered, so a refusal by the kernel may show up only when fclose writes it
      // out. The file is closed first in either case, then both results count.
      return std::fclose(f) == 0 && ok;
    };
    // An unprivileged process must deny setgroups before it may write gid_map. The result is not
    // tested here, because the gid_map write below fails if this step was needed and did not work.
    put("/proc/self/setgroups", "deny");
    // Maps id 0 inside the namespace to the caller's own id outside, for a range of one id.
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return chroot(dir.c_str()) == 0;
}

TEST(NumberedBackup, AFileInTheRootIsBackedUpInTheRoot) {
  tavro_test::TempDir tmp;
  ASSERT_EQ(mkdir(tmp.file("work").c_str(), 0700), 0);
  const auto r = tavro_test::run_in_child([&] {
    // chroot leaves the current directory as it was, so the child moves to /work inside the new
    // root. Status 77 tells the parent that the system refused, which skips the test instead of
    // failing it.
    if (!enter_root(tmp.path()) || chdir("/work") != 0) std::_Exit(77);
    write_file("/out.dat", "current");
    make_file_backup("/out.dat");
  });
  ASSERT_TRUE(r.exited);
  if (r.status == 77) GTEST_SKIP() << "cannot change the root directory here";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Backed up /out.dat to /out.dat.1\n");
  EXPECT_EQ(read_file(tmp.file("out.dat.1")), "current");
  // A backup that lost the leading slash would land in the child's current directory, which is
  // work.
  EXPECT_FALSE(tavro_test::file_exists(tmp.file("work/out.dat.1")));
}

TEST(Glob, ExpandsPatternsAndTilde) {
  tavro_test::TempDir tmp;
  write_file(tmp.file("b.log"), "");
  write_file(tmp.file("a.log"), "");
  write_file(tmp.file("c.txt"), "");
  // b.log was created before a.log, so the expected order shows that the names come back sorted.
  EXPECT_EQ(globFileVector(tmp.path() + "/*.log"),
            (std::vector<std::string>{tmp.file("a.log"), tmp.file("b.log")}));
  EXPECT_TRUE(globFileVector(tmp.path() + "/*.none").empty());

  const char* home = std::getenv("HOME");
  // The tilde is tested only when HOME is set and not empty, since the expected path is taken from
  // it.
  if (home != nullptr && *home != '\0') {
    const auto found = globFileVector("~");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], home);
  }
}

}  // namespace
