#include "thread_starts.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace tavro_test {

ThreadStarts count_thread_starts(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& cwd, bool first_cpu_only) {
  std::vector<std::string> words = args;
  words.insert(words.begin(), program);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (first_cpu_only) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(0, &one);
      if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
    }
    // A sanitizer build's leak check runs at exit on a thread of its own
    // and traces the process itself, which a traced process cannot allow.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    raise(SIGSTOP);  // lets the parent set its options before exec
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  ThreadStarts r;
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) throw std::runtime_error("waitpid failed");
  if (!WIFSTOPPED(st)) {  // the child could not be traced
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    return r;
  }
  r.traced = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL));
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  bool stop_expected = false;  // a new thread's first stop is a SIGSTOP of its own
  for (;;) {
    const pid_t who = waitpid(-1, &st, __WALL);
    if (who < 0) {
      if (errno == EINTR) continue;
      break;  // no tracee left
    }
    if (WIFEXITED(st) || WIFSIGNALED(st)) {
      if (who == pid) {
        r.exited = WIFEXITED(st);
        if (r.exited) r.status = WEXITSTATUS(st);
      }
      continue;
    }
    if (!WIFSTOPPED(st)) continue;
    const int sig = WSTOPSIG(st);
    int deliver = 0;
    if (sig == SIGTRAP && (st >> 16) == PTRACE_EVENT_CLONE) {
      ++r.threads;
      stop_expected = true;
    } else if (sig == SIGSTOP && who != pid && stop_expected) {
      // swallowed: the stop every traced clone begins with
    } else if (sig != SIGTRAP) {
      deliver = sig;  // the program's own signals go on to it
    }
    ptrace(PTRACE_CONT, who, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  return r;
}

}  // namespace tavro_test
