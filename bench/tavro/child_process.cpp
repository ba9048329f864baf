#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace tavro_bench {

namespace {

long high_water_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Follows a child that asked to be traced until it has exited, reading its
// high-water mark when it stops at its end. Signals meant for it are passed on.
int follow_to_exit(pid_t pid, long* peak_kb) {
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at its exec
  if (!WIFSTOPPED(status)) return status;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  for (;;) {
    waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) return status;
    long pass_on = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
      *peak_kb = high_water_kb(pid);
    else
      pass_on = WSTOPSIG(status);
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(pass_on));
  }
}

}  // namespace

namespace {

// The child's environment: the parent's, less `unset`, with the thread
// settings `options` ask for.
std::vector<std::string> child_environment(const ChildOptions& options) {
  std::vector<std::string> names = options.unset;
  std::vector<std::string> added;
  if (options.one_thread) {
    added = {"OMP_NUM_THREADS=1", "OPENBLAS_NUM_THREADS=1"};
  } else if (options.threads > 0) {
    added = {"OMP_NUM_THREADS=" + std::to_string(options.threads)};
  }
  for (const std::string& a : added) names.push_back(a.substr(0, a.find('=')));
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool dropped = false;
    for (const std::string& n : names) dropped = dropped || n == name;
    if (!dropped) env.push_back(entry);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

// Starts `exe` with `args` in `dir` as `options` ask; returns the pid. The
// child is spawned (the parent's memory is not copied): a fork would copy
// the page tables of the benchmark's own large blocks, which on a virtual
// machine took 5 to 20 ms, counted in the child's time. Only a child to be
// traced (`measure_peak`) is forked, as it must ask for the tracing itself.
pid_t start_child(const std::string& exe, const std::string& dir, const std::vector<std::string>& args,
                  const ChildOptions& options) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> env = child_environment(options);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string out = options.output.empty() ? "/dev/null" : options.output;

  if (!options.measure_peak) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // In this order, so that a relative output name is taken in `dir`.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_WRONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildRun run_child(const std::string& exe, const std::string& dir,
                   const std::vector<std::string>& args, const ChildOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = start_child(exe, dir, args, options);
  ChildRun r;
  if (pid < 0) return r;
  int status = 0;
  if (options.measure_peak)
    status = follow_to_exit(pid, &r.peak_kb);
  else
    waitpid(pid, &status, 0);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = exit_status(status);
  return r;
}

ChildRun run_children(int count, const std::string& exe, const std::string& dir,
                      const std::vector<std::string>& args, const ChildOptions& options) {
  ChildOptions plain = options;
  plain.measure_peak = false;
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (int i = 0; i < count; ++i) pids.push_back(start_child(exe, dir, args, plain));
  ChildRun r;
  r.status = 0;
  for (pid_t pid : pids) {
    if (pid < 0) {
      r.status = -1;
      continue;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (exit_status(status) != 0) r.status = exit_status(status);
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

BusyProcesses::BusyProcesses(int count) {
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      volatile unsigned long spin = 0;
      for (;;) spin = spin + 1;
    }
    if (pid > 0) pids_.push_back(pid);
  }
}

BusyProcesses::~BusyProcesses() {
  for (int pid : pids_) kill(pid, SIGKILL);
  for (int pid : pids_) waitpid(pid, nullptr, 0);
}

}  // namespace tavro_bench
