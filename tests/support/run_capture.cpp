/*
 * Runs a function or a program in a forked child and returns what it printed and how it ended. The
 * parent prepares the capture files or pipes before the fork, the child puts them in place of its
 * standard streams, and the parent collects the text. Captures in files are read only after the
 * child has ended, while pipes are drained as it runs. Failures on the child's side before the
 * program starts come back as exit statuses from 124 to 127, which a program could also return
 * itself.
 */
#include "run_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace tavro_test {
namespace {

// Temporary files rather than pipes: a child that prints a lot cannot
// block on a full pipe while the parent waits for it.
int make_temp(std::string& path) {
  const char* base = std::getenv("TMPDIR");
  path = std::string(base && *base ? base : "/tmp") + "/tavro-capture-XXXXXX";
  // mkstemp replaces the X's in place, so path holds the real name afterwards.
  int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("cannot create capture file");
  return fd;
}

std::string slurp_and_remove(const std::string& path) {
  std::string text = read_file(path);
  ::unlink(path.c_str());
  return text;
}

// Waits for the child and fills in how it ended.
void reap(pid_t pid, RunResult& r) {
  int wstatus = 0;
  // A signal can interrupt the wait, which then returns -1 and is repeated.
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  if (WIFEXITED(wstatus)) {
    r.exited = true;
    r.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    r.signal = WTERMSIG(wstatus);
  }
}

RunResult wait_child(pid_t pid, const std::string& out_path, const std::string& err_path) {
  RunResult r;
  // The child must have ended before its files are read and removed, or the text could be
  // incomplete.
  reap(pid, r);
  r.out = slurp_and_remove(out_path);
  r.err = slurp_and_remove(err_path);
  return r;
}

void redirect_child(int out_fd, int err_fd, int in_fd, const std::string& cwd) {
  // A negative in_fd leaves the inherited standard input in place.
  if (in_fd >= 0) dup2(in_fd, STDIN_FILENO);
  dup2(out_fd, STDOUT_FILENO);
  dup2(err_fd, STDERR_FILENO);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
}

// The argument vector execv takes, pointing into `words`.
std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

RunResult run_in_child(const std::function<void()>& fn, const std::string& cwd) {
  std::string out_path, err_path;
  int out_fd = make_temp(out_path);
  int err_fd = make_temp(err_path);
  // Text still buffered here would be copied into the child by fork and flushed a second time,
  // into the capture.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    redirect_child(out_fd, err_fd, null_in, cwd);
    try {
      fn();
    } catch (const std::exception& e) {
      std::cout.flush();
      std::fflush(nullptr);
      std::fprintf(stderr, "uncaught exception: %s\n", e.what());
      std::fflush(nullptr);
      _exit(125);
    }
    // _exit flushes no buffers, so this is done by hand. It also skips the exit handlers and
    // static destructors inherited from the test process.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(0);
  }
  close(out_fd);
  close(err_fd);
  return wait_child(pid, out_path, err_path);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::string& input) {
  std::string out_path, err_path, in_path;
  int out_fd = make_temp(out_path);
  int err_fd = make_temp(err_path);
  int in_fd = -1;
  if (!input.empty()) {
    in_fd = make_temp(in_path);
    if (write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
      throw std::runtime_error("cannot write child input");
    // The child's descriptor shares this file offset, which the write left at the end; without the
    // seek the child would read nothing.
    lseek(in_fd, 0, SEEK_SET);
  }
  std::vector<std::string> argv_store = args;
  argv_store.insert(argv_store.begin(), program);
  const std::vector<char*> argv = argv_of(argv_store);

  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Without input the child sees an immediate end of file instead of waiting on the test's own
    // standard input.
    if (in_fd < 0) in_fd = open("/dev/null", O_RDONLY);
    redirect_child(out_fd, err_fd, in_fd, cwd);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out_fd);
  close(err_fd);
  // The child holds its own descriptor, so the name can go while it is still reading.
  if (in_fd >= 0) {
    close(in_fd);
    ::unlink(in_path.c_str());
  }
  return wait_child(pid, out_path, err_path);
}

// Captures through pipes because RLIMIT_FSIZE applies to regular files: capture files would be cut
// at the same limit as the files under test.
RunResult run_program_with_file_limit(const std::string& program, const std::vector<std::string>& args,
                                      const std::string& cwd, long file_size_limit) {
  std::vector<std::string> argv_store = args;
  argv_store.insert(argv_store.begin(), program);
  const std::vector<char*> argv = argv_of(argv_store);
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    redirect_child(out_pipe[1], err_pipe[1], open("/dev/null", O_RDONLY), cwd);
    // An ignored signal stays ignored across execv, so a write past the limit fails with EFBIG
    // instead of killing the program.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // As long as the parent held a write end, the reads below would never see the end of the pipe.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Both pipes drained as the child writes, so that it never blocks on one.
  RunResult r;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&r.out, &r.err};
  for (int open_pipes = 2; open_pipes > 0;) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[k]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[k].fd);
        // poll skips negative descriptors, so the other pipe can be drained alone.
        fds[k].fd = -1;
        --open_pipes;
      }
    }
  }
  reap(pid, r);
  return r;
}

// The setup runs in the child, after the redirection and the change of directory, so what it
// alters never reaches the test process. If it throws a std::exception, the program is not started
// and the status is 125.
RunResult run_program_with_setup(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& cwd, const std::function<void()>& setup) {
  std::vector<std::string> argv_store = args;
  argv_store.insert(argv_store.begin(), program);
  return run_in_child(
      [&] {
        setup();
        const std::vector<char*> argv = argv_of(argv_store);
        execv(program.c_str(), argv.data());
        _exit(127);
      },
      cwd);
}

// A file that cannot be opened gives an empty string, the same as an empty file; use file_exists
// to tell them apart.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// access follows symbolic links, so a dangling link counts as not existing.
bool file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace tavro_test
