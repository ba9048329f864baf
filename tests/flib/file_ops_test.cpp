// The file module's whole-file operations, in temporary directories.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "flib/file_module.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using namespace flib;
using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::write_file;

TEST(FileOps, MoveIntoADirectoryOrToAName) {
  tavro_test::TempDir dir;
  write_file(dir.file("a.txt"), "A");
  ::mkdir(dir.file("sub").c_str(), 0755);
  mv(dir.file("a.txt"), dir.file("sub") + "   ");
  EXPECT_EQ(read_file(dir.file("sub/a.txt")), "A");
  EXPECT_FALSE(file_exists(dir.file("a.txt")));
  mv(dir.file("sub/a.txt"), dir.file("b.txt"));
  EXPECT_EQ(read_file(dir.file("b.txt")), "A");
  mv(dir.file("sub"), dir.file("moved"));  // a directory moves too
  EXPECT_TRUE(file_exists(dir.file("moved")));
  mv(dir.file("missing"), dir.file("x"));  // reports nothing
  EXPECT_FALSE(file_exists(dir.file("x")));
}

TEST(FileOps, MkdirWithParents) {
  tavro_test::TempDir dir;
  mkdir(dir.file("p/q/r"));
  struct stat st;
  ASSERT_EQ(::stat(dir.file("p/q/r").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  mkdir(dir.file("p/q"));  // existing: no failure
  EXPECT_TRUE(file_exists(dir.file("p/q/r")));
}

TEST(FileOps, ShRunsTheNamedScriptOnly) {
  // Names that a command interpreter would split or expand.
  const char* names[] = {"my script.sh", "s;touch hacked", "s|touch hacked", "$(touch hacked)", "-c", "a'b\"c"};
  for (const char* name : names) {
    tavro_test::TempDir dir;
    write_file(dir.file(name), "echo ran > ran.txt\n");
    const auto r = tavro_test::run_in_child([&] { sh(name); }, dir.path());
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(read_file(dir.file("ran.txt")), "ran\n") << name;
    EXPECT_FALSE(file_exists(dir.file("hacked"))) << name;
  }
}

TEST(FileOps, ShRefusesBlankAndOverlongNames) {
  tavro_test::TempDir dir;
  const std::string longest(497, 'x');
  write_file(dir.file(longest.substr(0, 200)), "echo ran > ran.txt\n");
  for (const std::string& name : {std::string("   "), longest + "y"}) {
    const auto r = tavro_test::run_in_child([&] { sh(name); }, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("sh: refused script name"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(file_exists(dir.file("ran.txt")));
}

TEST(FileOps, DeleteRemovesTheFile) {
  tavro_test::TempDir dir;
  write_file(dir.file("d"), "x");
  delete_file(dir.file("d"));
  EXPECT_FALSE(file_exists(dir.file("d")));
  const auto r = tavro_test::run_in_child([&] { delete_file(dir.file("d")); });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("file not found"), std::string::npos) << r.err;
}

TEST(FileOps, CopyOldWritesLinesOfFiveHundredCharacters) {
  tavro_test::TempDir dir;
  write_file(dir.file("in"), "abc\n" + std::string(600, 'z') + "\n");
  write_file(dir.file("out"), "old content that is longer than nothing\n\n\n\n");
  copy_old(dir.file("in"), dir.file("out"));
  EXPECT_EQ(read_file(dir.file("out")), "abc" + std::string(497, ' ') + "\n" + std::string(500, 'z') + "\n");
  write_file(dir.file("empty"), "");
  copy_old(dir.file("empty"), dir.file("never"));
  EXPECT_FALSE(file_exists(dir.file("never")));
}

TEST(FileOps, CopyIsByteForByte) {
  tavro_test::TempDir dir;
  std::string bytes("no terminator\0\x01\xff", 17);
  for (int k = 0; k < 200000; ++k) bytes += static_cast<char>(k % 251);
  for (const std::string& text : {std::string(), bytes}) {
    write_file(dir.file("src"), text);
    EXPECT_TRUE(copy(dir.file("src"), dir.file("dst")));
    EXPECT_EQ(read_file(dir.file("dst")), text);
  }
  EXPECT_TRUE(cp(dir.file("src"), dir.file("dst2")));
  EXPECT_EQ(read_file(dir.file("dst2")), bytes);
}

TEST(FileOps, CopyFailuresLeaveTheTargetAlone) {
  tavro_test::TempDir dir;
  write_file(dir.file("f"), "keep me\n");
  EXPECT_TRUE(copy(dir.file("f"), dir.file("f")));  // onto itself
  EXPECT_EQ(read_file(dir.file("f")), "keep me\n");

  const auto r = tavro_test::run_in_child([&] {
    if (copy(dir.file("missing"), dir.file("f"))) std::exit(3);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "copy: cannot read '" + dir.file("missing") + "': No such file or directory\n");
  EXPECT_EQ(read_file(dir.file("f")), "keep me\n");

  const auto w = tavro_test::run_in_child([&] {
    if (copy(dir.file("f"), dir.file("no/such/dir/t"))) std::exit(3);
  });
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.err.find("copy: cannot write beside"), std::string::npos) << w.err;
  // No temporary file is left behind.
  const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
  EXPECT_EQ(entries, 1);  // f
}

// A copy that cannot complete (a full disk, here the size limit) keeps the
// earlier target and leaves no temporary beside it, whether the write fails
// or the kernel's signal ends the process half-way.
TEST(FileOps, CopyCutShortKeepsTheEarlierTarget) {
  // Ignored, the write fails with EFBIG; at its default, SIGXFSZ ends the process.
  for (const bool signal_ignored : {true, false}) {
    tavro_test::TempDir dir;
    write_file(dir.file("src"), std::string(100000, 'n'));
    write_file(dir.file("dst"), "earlier\n");
    const auto r = tavro_test::run_in_child([&] {
      if (signal_ignored) ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(4);
      if (copy(dir.file("src"), dir.file("dst"))) std::exit(3);
    });
    if (signal_ignored) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "copy: cannot copy " + dir.file("src") + " to '" + dir.file("dst") + "': File too large\n");
    } else {
      EXPECT_EQ(r.signal, SIGXFSZ);
    }
    EXPECT_EQ(read_file(dir.file("dst")), "earlier\n") << signal_ignored;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dst", "src"})) << signal_ignored;
  }
}

// The umask belongs to the whole process: a thread that creates files while
// another copies must get the mode the umask gives, and so must the copy.
TEST(FileOps, CopyLeavesTheUmaskAlone) {
  tavro_test::TempDir dir;
  write_file(dir.file("src"), "x");
  const auto r = tavro_test::run_in_child([&] {
    ::umask(027);
    std::atomic<bool> copying{true};
    std::atomic<long> made{0};
    std::atomic<long> wrong{0};
    std::thread creator([&] {
      const std::string name = dir.file("made");
      while (copying) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || (st.st_mode & 07777) != 0640) ++wrong;
        if (fd >= 0) ::close(fd);
        ::unlink(name.c_str());
        ++made;
      }
    });
    // Enough creations to land in a window of two system calls many times
    // over (about one in a hundred did, with the umask toggled per copy),
    // however fast or slow each copy is.
    for (int k = 0; k < 20 || made < 2000; ++k)
      if (!copy(dir.file("src"), dir.file("dst"))) std::exit(5);
    copying = false;
    creator.join();
    struct stat st {};
    if (::stat(dir.file("dst").c_str(), &st) != 0 || (st.st_mode & 07777) != 0640) std::exit(4);
    if (wrong > 0) std::exit(3);
  });
  EXPECT_EQ(r.status, 0) << r.err;  // 3: a file made meanwhile got another mode; 4: the copy did; 5: a copy failed
}

// Copies in two threads at once each get their own source's bytes.
TEST(FileOps, ConcurrentCopiesKeepTheirOwnBytes) {
  tavro_test::TempDir dir;
  write_file(dir.file("a"), std::string(1 << 20, 'a'));
  write_file(dir.file("b"), std::string(1 << 20, 'b'));
  std::atomic<int> wrong{0};
  auto copies = [&](const std::string& from, const std::string& to) {
    const std::string want = read_file(dir.file(from));
    for (int k = 0; k < 16; ++k)
      if (!copy(dir.file(from), dir.file(to)) || read_file(dir.file(to)) != want) ++wrong;
  };
  std::thread other(copies, "b", "b2");
  copies("a", "a2");
  other.join();
  EXPECT_EQ(wrong, 0);
}

TEST(FileOps, CopyThroughALinkReplacesItsTarget) {
  tavro_test::TempDir dir;
  write_file(dir.file("src"), "new");
  write_file(dir.file("real"), "old");
  ASSERT_EQ(::symlink("real", dir.file("link").c_str()), 0);
  EXPECT_TRUE(copy(dir.file("src"), dir.file("link")));
  EXPECT_EQ(read_file(dir.file("real")), "new");
  struct stat st;
  ASSERT_EQ(::lstat(dir.file("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(FileOps, NfileDirCountsMatchingRegularFiles) {
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  for (const char* f : {"run1.log", "run2.log", "run.inp", ".hidden.log"}) write_file(f, "x");
  ::mkdir("dir.log", 0755);
  ASSERT_EQ(::symlink("run1.log", "link.log"), 0);
  struct Case {
    const char* pattern;
    int want;
  };
  const Case cases[] = {
      {"log", 2},         {"run[0-9]", 2},    {"\\.inp$", 1},     {"run", 3},
      {"^-rw", 3},        {"nothing", 0},     {"$(touch hacked)", 0},
      {"log;touch hacked", 0}, {"[", 0},  // not a valid expression
  };
  for (const Case& c : cases) EXPECT_EQ(nfile_dir(c.pattern), c.want) << c.pattern;
  EXPECT_FALSE(file_exists("hacked"));
}

}  // namespace
