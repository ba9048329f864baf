#include "clib/replaced_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::read_file;
using tavro_test::write_file;

namespace {

// Every entry of the folder, the temporary ones (".name.XXXXXX") included.
int entries_in(const std::string& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) n += entry.path().empty() ? 0 : 1;
  return n;
}

TEST(ReplacedFile, TheTargetChangesOnlyWhenTheNewContentIsComplete) {
  tavro_test::TempDir tmp;
  const std::string target = tmp.file("VH.dat");
  write_file(target, "earlier\n");
  {
    clib::ReplacedFile out(target);
    ASSERT_TRUE(out.open());
    std::fputs("half", out.file());
    EXPECT_EQ(read_file(target), "earlier\n");
    // Dropped without a commit: the run failed.
  }
  EXPECT_EQ(read_file(target), "earlier\n");
  EXPECT_EQ(entries_in(tmp.path()), 1);

  clib::ReplacedFile out(target);
  ASSERT_TRUE(out.open());
  std::fputs("new\n", out.file());
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(target), "new\n");
  EXPECT_EQ(entries_in(tmp.path()), 1);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST(ReplacedFile, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  tavro_test::TempDir tmp;
  const std::string victim = tmp.file("victim");
  write_file(victim, "keep\n");
  ASSERT_EQ(::symlink(victim.c_str(), tmp.file("VL.dat").c_str()), 0);
  clib::ReplacedFile out(tmp.file("VL.dat"));
  ASSERT_TRUE(out.open());
  std::fputs("result\n", out.file());
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(victim), "keep\n");
  EXPECT_EQ(read_file(tmp.file("VL.dat")), "result\n");
}

TEST(ReplacedFile, BothOrNeither) {
  tavro_test::TempDir tmp;
  write_file(tmp.file("a"), "old a\n");
  write_file(tmp.file("b"), "old b\n");
  {
    clib::ReplacedFile a(tmp.file("a")), b(tmp.file("b"));
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    std::fputs("new a\n", a.file());
    std::fputs("new b\n", b.file());
    b.discard();  // the second could not be completed
    EXPECT_FALSE(clib::commit_all({&a, &b}));
  }
  EXPECT_EQ(read_file(tmp.file("a")), "old a\n");
  EXPECT_EQ(read_file(tmp.file("b")), "old b\n");
  EXPECT_EQ(entries_in(tmp.path()), 2);

  clib::ReplacedFile a(tmp.file("a")), b(tmp.file("b"));
  ASSERT_TRUE(a.open());
  ASSERT_TRUE(b.open());
  std::fputs("new a\n", a.file());
  std::fputs("new b\n", b.file());
  ASSERT_TRUE(clib::commit_all({&a, &b}));
  EXPECT_EQ(read_file(tmp.file("a")), "new a\n");
  EXPECT_EQ(read_file(tmp.file("b")), "new b\n");
}

TEST(ReplacedFile, WhatAPlainCreateWouldRefuseIsRefusedAtOpen) {
  tavro_test::TempDir tmp;
  ASSERT_EQ(::mkdir(tmp.file("VH.dat").c_str(), 0755), 0);
  for (const std::string& target : {std::string("/nonexistent-folder/VH.dat"), tmp.file("VH.dat")}) {
    clib::ReplacedFile out(target);
    EXPECT_FALSE(out.open()) << target;
    EXPECT_FALSE(out.commit()) << target;
  }
  EXPECT_EQ(entries_in(tmp.path()), 1);
}

// However the process ends (short of SIGKILL), the temporary of a result
// not yet committed goes with it and the earlier result stays.
TEST(ReplacedFile, NoTemporaryOutlivesTheProcess) {
  struct Ending {
    const char* name;
    std::function<void()> end;
    int status;  // exit status, or -signal
  };
  const Ending endings[] = {
      {"exit() from deep in a library", [] { std::exit(3); }, 3},
      {"a scheduler's SIGTERM", [] { ::raise(SIGTERM); }, -SIGTERM},
      {"a CPU-time limit", [] { ::raise(SIGXCPU); }, -SIGXCPU},
      {"abort()", [] { std::abort(); }, -SIGABRT},
  };
  for (const Ending& ending : endings) {
    tavro_test::TempDir tmp;
    const std::string target = tmp.file("VH.dat");
    write_file(target, "earlier\n");
    const tavro_test::RunResult run = tavro_test::run_in_child([&] {
      static clib::ReplacedFile kept(tmp.file("VL.dat"));  // destroyed at exit(), not by a signal
      clib::ReplacedFile out(target);
      if (!out.open() || !kept.open()) std::exit(99);
      std::fputs("half", out.file());
      std::fflush(out.file());
      ending.end();
    });
    if (ending.status >= 0) {
      EXPECT_TRUE(run.exited && run.status == ending.status) << ending.name;
    } else {
      EXPECT_EQ(run.signal, -ending.status) << ending.name;
    }
    EXPECT_EQ(read_file(target), "earlier\n") << ending.name;
    EXPECT_EQ(entries_in(tmp.path()), 1) << ending.name;
  }
}

// The process's umask is never changed, so threads creating results at once
// all get the mode a plain create gives; no temporary is inherited by a
// program started meanwhile.
TEST(ReplacedFile, ThreadsCreatingResultsAtOnce) {
  tavro_test::TempDir tmp;
  const mode_t mask = ::umask(022);
  constexpr int kThreads = 8;
  std::vector<int> close_on_exec(kThreads, 0);
  std::vector<std::thread> team;
  for (int t = 0; t < kThreads; ++t)
    team.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        clib::ReplacedFile out(tmp.file("r" + std::to_string(t)));
        if (!out.open()) return;
        close_on_exec[t] += (::fcntl(out.descriptor(), F_GETFD) & FD_CLOEXEC) != 0;
        std::fprintf(out.file(), "%d %d\n", t, round);
        if (!out.commit()) return;
      }
    });
  for (auto& thread : team) thread.join();
  EXPECT_EQ(::umask(mask), 022);
  for (int t = 0; t < kThreads; ++t) {
    const std::string name = tmp.file("r" + std::to_string(t));
    EXPECT_EQ(read_file(name), std::to_string(t) + " 19\n");
    EXPECT_EQ(close_on_exec[t], 20);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }
  EXPECT_EQ(entries_in(tmp.path()), kThreads);
}

TEST(ReplacedFile, AllOrNoneOfMany) {
  tavro_test::TempDir tmp;
  ASSERT_EQ(::mkdir(tmp.file("sub").c_str(), 0755), 0);
  const std::vector<std::string> names = {tmp.file("a"), tmp.file("sub/b"), tmp.file("c")};
  for (const auto& n : names) write_file(n, "old\n");
  {
    clib::ReplacedFile a(names[0]), b(names[1]), c(names[2]);
    for (auto* f : {&a, &b, &c}) {
      ASSERT_TRUE(f->open());
      std::fputs("new\n", f->file());
    }
    c.discard();
    const clib::ReplacedFile* failed = nullptr;
    EXPECT_FALSE(clib::commit_all({&a, &b, &c}, &failed));
    EXPECT_EQ(failed, &c);
  }
  for (const auto& n : names) EXPECT_EQ(read_file(n), "old\n");
  EXPECT_EQ(entries_in(tmp.path()), 3);
  EXPECT_EQ(entries_in(tmp.file("sub")), 1);

  clib::ReplacedFile a(names[0]), b(names[1]), c(names[2]);
  for (auto* f : {&a, &b, &c}) {
    ASSERT_TRUE(f->open());
    std::fputs("new\n", f->file());
    ASSERT_TRUE(f->close());
  }
  EXPECT_TRUE(clib::publish_all({&a, &b, &c}));
  for (const auto& n : names) EXPECT_EQ(read_file(n), "new\n");
  EXPECT_EQ(entries_in(tmp.file("sub")), 1);
}

// A signal that comes once the first result has its name does not split
// the run's results: a thread that sees the first rename (inotify) ends the
// process at once, and yet every result is the new one. Its signal comes
// either to the publishing thread (it holds it until the last rename) or,
// not held by the sender, to the sender's own handler (which waits).
TEST(ReplacedFile, ASignalAfterTheFirstRenameSplitsNothing) {
  constexpr int kResults = 40;
  for (const bool sender_holds_it : {true, false}) {
    tavro_test::TempDir tmp;
    for (int k = 0; k < kResults; ++k) write_file(tmp.file("r" + std::to_string(k)), "old\n");
    const tavro_test::RunResult run = tavro_test::run_in_child([&] {
      std::vector<std::unique_ptr<clib::ReplacedFile>> files;
      std::vector<clib::ReplacedFile*> all;
      for (int k = 0; k < kResults; ++k) {
        files.push_back(std::make_unique<clib::ReplacedFile>(tmp.file("r" + std::to_string(k))));
        if (!files.back()->open()) std::_Exit(99);
        std::fputs("new\n", files.back()->file());
        if (!files.back()->close()) std::_Exit(99);
        all.push_back(files.back().get());
      }
      const int watch = ::inotify_init1(IN_CLOEXEC);
      if (watch < 0 || ::inotify_add_watch(watch, tmp.path().c_str(), IN_MOVED_TO) < 0) std::_Exit(99);
      std::thread([watch, sender_holds_it] {
        if (sender_holds_it) {
          sigset_t term;
          sigemptyset(&term);
          sigaddset(&term, SIGTERM);
          ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
        }
        char event[4096];
        if (::read(watch, event, sizeof event) > 0) ::kill(::getpid(), SIGTERM);
        ::pause();
      }).detach();
      clib::publish_all(all);
      ::sleep(5);
      std::_Exit(97);  // the signal never came
    });
    EXPECT_EQ(run.signal, SIGTERM) << sender_holds_it << " status " << run.status;
    int renamed = 0;
    for (int k = 0; k < kResults; ++k) renamed += read_file(tmp.file("r" + std::to_string(k))) == "new\n";
    EXPECT_EQ(renamed, kResults) << sender_holds_it;
    EXPECT_EQ(entries_in(tmp.path()), kResults) << sender_holds_it;
  }
}

// Ends the calling process's power to pass over file permissions (root's
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), so that a folder of mode 0300
// is as unreadable to it as to a user; false when that cannot be done.
bool without_permission_override() {
  if (::geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
  return ::syscall(SYS_capset, &header, data) == 0;
}

// A folder the user may write and search but not read: the renames
// succeed, the folder cannot be opened for its sync, and its file system
// is synced instead. The run succeeds with the new results and says
// nothing; before, it failed with both new files in place.
TEST(ReplacedFile, AFolderThatCannotBeReadStillTakesItsResults) {
  tavro_test::TempDir tmp;
  const std::string dir = tmp.file("out");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  write_file(dir + "/VH.dat", "old\n");
  ASSERT_EQ(::chmod(dir.c_str(), 0300), 0);
  const tavro_test::RunResult run = tavro_test::run_in_child([&] {
    if (!without_permission_override()) std::_Exit(77);
    if (::open(dir.c_str(), O_RDONLY | O_DIRECTORY) >= 0) std::_Exit(78);  // the folder is readable after all
    clib::ReplacedFile a(dir + "/VH.dat"), b(dir + "/VL.dat");
    if (!a.open() || !b.open()) std::_Exit(99);
    std::fputs("new\n", a.file());
    std::fputs("new\n", b.file());
    std::exit(clib::commit_all({&a, &b}) ? 0 : 1);
  });
  ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
  if (run.exited && run.status >= 77 && run.status <= 78) GTEST_SKIP() << "cannot give up root's file permissions";
  EXPECT_TRUE(run.exited && run.status == 0) << run.status << " " << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir + "/VH.dat"), "new\n");
  EXPECT_EQ(read_file(dir + "/VL.dat"), "new\n");
  EXPECT_EQ(entries_in(dir), 2);
}

}  // namespace
