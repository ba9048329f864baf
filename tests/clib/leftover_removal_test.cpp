#include "clib/leftover_removal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::read_file;
using tavro_test::write_file;

namespace {

// Milliseconds each removal of a listed file takes, as on a slow network
// file system; 0: as fast as it goes.
std::atomic<int> removal_pause_ms{0};

}  // namespace

void clib::pause_before_removal() {
  const int ms = removal_pause_ms.load();
  if (ms > 0) ::usleep(useconds_t(ms) * 1000);
}

namespace {

// Every signal whose default action ends the process removes what is
// listed, then ends it with that signal: a `| head` (SIGPIPE), a timer
// (SIGALRM, SIGVTALRM, SIGPROF), a scheduler's SIGTERM or SIGXCPU, a
// real-time signal.
TEST(LeftoverRemoval, EveryTerminatingSignalRemovesTheListedFiles) {
  constexpr int kHandledByAnother = 76;
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO, SIGSYS,  SIGRTMIN,
                              SIGRTMIN + 5, SIGRTMAX};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  for (const int sig : signals) {
    tavro_test::TempDir tmp;
    const tavro_test::RunResult run = tavro_test::run_in_child([&] {
      struct sigaction before {};
      ::sigaction(sig, nullptr, &before);
      if ((before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_DFL) std::_Exit(kHandledByAnother);
      static std::string path;
      const int fd = clib::create_listed_unique(tmp.file("scratch."), 0600, path);
      if (fd < 0 || ::write(fd, "x", 1) != 1) std::_Exit(99);
      ::raise(sig);
      std::_Exit(98);  // not reached when the signal ends the process
    });
    if (run.exited && run.status == kHandledByAnother) continue;  // a sanitizer's SIGSEGV, for one
    EXPECT_EQ(run.signal, sig) << strsignal(sig) << " status " << run.status;
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << strsignal(sig);
  }
}

// A signal the program ignores (a shell's `trap '' PIPE`) stays ignored:
// the write to a closed pipe fails with EPIPE and the run goes on to remove
// its files itself.
TEST(LeftoverRemoval, ASignalTheProgramIgnoresIsLeftAlone) {
  tavro_test::TempDir tmp;
  const tavro_test::RunResult run = tavro_test::run_in_child([&] {
    ::signal(SIGPIPE, SIG_IGN);
    static std::string path;
    if (clib::create_listed_unique(tmp.file("scratch."), 0600, path) < 0) std::_Exit(99);
    ::raise(SIGPIPE);
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    std::exit(now.sa_handler == SIG_IGN ? 0 : 97);  // the exit handler removes the file
  });
  EXPECT_TRUE(run.exited && run.status == 0) << run.status << " " << run.signal;
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// A create that fails leaves its name unlisted: the file another made
// under that name stays when the process ends.
TEST(LeftoverRemoval, AFailedCreateListsNothing) {
  tavro_test::TempDir tmp;
  const std::string other = tmp.file("ioso.scr");
  write_file(other, "another run's\n");
  const tavro_test::RunResult run = tavro_test::run_in_child([&] {
    const int fd = clib::create_listed(other.c_str(), O_WRONLY, 0600);
    std::exit(fd < 0 && errno == EEXIST ? 0 : 97);
  });
  EXPECT_TRUE(run.exited && run.status == 0) << run.status;
  EXPECT_EQ(read_file(other), "another run's\n");
}

// Held signals wait: one raised in the holding thread comes after the
// hold, one sent to the process and taken by another thread waits in its
// handler until the hold is over. Either way the work of the hold is
// complete when the signal ends the process.
TEST(LeftoverRemoval, HeldSignalsComeAfterTheHold) {
  for (const bool other_thread : {false, true}) {
    tavro_test::TempDir tmp;
    const std::string done = tmp.file("done");
    const tavro_test::RunResult run = tavro_test::run_in_child([&] {
      static std::string path;
      if (clib::create_listed_unique(tmp.file("scratch."), 0600, path) < 0) std::_Exit(99);
      // Started before the hold, so it does not hold the signal itself
      // and takes it at once.
      static std::atomic<bool> go{false};
      std::thread([] {
        while (!go.load()) ::usleep(1000);
        ::raise(SIGTERM);
      }).detach();
      {
        const clib::SignalsHeld held;
        if (other_thread) {
          go = true;
          ::usleep(100000);
        } else {
          ::raise(SIGTERM);
        }
        write_file(done, "the work of the hold\n");
      }
      ::pause();
      std::_Exit(98);
    });
    EXPECT_EQ(run.signal, SIGTERM) << other_thread;
    EXPECT_EQ(read_file(done), "the work of the hold\n") << other_thread;
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) entries += entry.path() != done;
    EXPECT_EQ(entries, 0) << other_thread;
  }
}

// A signal taken by another thread and a hold that renames results: one of
// them owns the names, never both. A handler that has begun to remove the
// temporaries keeps any hold from starting (no result renamed); a hold that
// has begun keeps the handler from removing anything until it is over,
// however long it lasts, and the signal then ends the process (all renamed)
// even though the run was about to exit with 0. There a second hold (a
// create stalled on a slow file system) outlasts the renames, so that the
// exit comes while the signal still waits: a handler that only waits for
// the holds, recording nothing, loses the signal every time.
TEST(LeftoverRemoval, AHandlerAndAHoldNeverShareTheResults) {
  struct Case {
    const char* name;
    int signal_at;         // before this rename; -1: before the hold
    int removal_pause_ms;  // each removal of the handler
    int before_hold_ms;    // from the signal to the hold, when it comes first
    int rename_pause_ms;   // before each rename in the hold
    int results;
    bool all_renamed;      // else none or all
    int other_hold_ms = 0;  // another thread's hold, begun before the renames
  };
  const Case cases[] = {
      {"a signal just before the hold, its removals slow", -1, 200, 300, 0, 3, false},
      {"a signal during a slow hold, then exit(0)", 1, 0, 0, 100, 3, true, 800},
      {"a hold of seconds: the handler waits as long as it lasts", 0, 0, 0, 6500, 2, true},
  };
  for (const Case& c : cases) {
    tavro_test::TempDir tmp;
    for (int k = 0; k < c.results; ++k) write_file(tmp.file("r" + std::to_string(k)), "old\n");
    const tavro_test::RunResult run = tavro_test::run_in_child([&] {
      sigset_t all;
      sigfillset(&all);
      ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
      std::thread([] {
        ::sleep(40);
        std::_Exit(120);  // hung
      }).detach();
      ::pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
      static std::vector<std::string> temps(std::size_t(c.results));
      for (int k = 0; k < c.results; ++k) {
        const int fd = clib::create_listed_unique(tmp.file(".r" + std::to_string(k) + "."), 0644, temps[k]);
        if (fd < 0 || ::write(fd, "new\n", 4) != 4 || ::close(fd) != 0) std::_Exit(99);
      }
      // A worker that takes the signal, as an idle OpenMP thread would.
      static std::atomic<bool> ready{false};
      std::thread worker([] {
        ready = true;
        for (;;) ::pause();
      });
      while (!ready) ::usleep(1000);
      const pthread_t to = worker.native_handle();
      worker.detach();
      removal_pause_ms = c.removal_pause_ms;
      static std::atomic<bool> other_holds{false};
      if (c.other_hold_ms > 0) {
        std::thread([&] {
          const clib::SignalsHeld held;
          other_holds = true;
          ::usleep(useconds_t(c.other_hold_ms) * 1000);
        }).detach();
        while (!other_holds) ::usleep(1000);
      }
      if (c.signal_at < 0) {
        ::pthread_kill(to, SIGTERM);
        ::usleep(useconds_t(c.before_hold_ms) * 1000);
      }
      {
        const clib::SignalsHeld held;
        for (int k = 0; k < c.results; ++k) {
          if (k == c.signal_at) ::pthread_kill(to, SIGTERM);
          ::usleep(useconds_t(c.rename_pause_ms) * 1000);
          if (::rename(temps[k].c_str(), tmp.file("r" + std::to_string(k)).c_str()) == 0)
            clib::forget_leftover(temps[k].c_str());
        }
      }
      std::exit(0);
    });
    EXPECT_EQ(run.signal, SIGTERM) << c.name << ": status " << run.status;
    int renamed = 0;
    for (int k = 0; k < c.results; ++k) renamed += read_file(tmp.file("r" + std::to_string(k))) == "new\n";
    if (c.all_renamed)
      EXPECT_EQ(renamed, c.results) << c.name;
    else
      EXPECT_TRUE(renamed == 0 || renamed == c.results) << c.name << ": " << renamed << " renamed";
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) entries += !entry.path().empty();
    EXPECT_EQ(entries, c.results) << c.name << ": a temporary left";
  }
}

}  // namespace
