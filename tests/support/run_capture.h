// Runs a function or a program in a child process and captures what it
// prints and how it ends. Many behaviours of the library end the process
// with a message and a status; these helpers let a test observe that
// without ending the test runner.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavro_test {

struct RunResult {
  std::string out;      // everything written to standard output
  std::string err;      // everything written to standard error
  bool exited = false;  // ended through exit/return (not a signal)
  int status = -1;      // exit status when exited
  int signal = 0;       // terminating signal otherwise
};

// Forks; the child runs `fn` with its standard output and error redirected
// and exits with status 0 when `fn` returns. `cwd`, when not empty, is the
// child's working directory.
RunResult run_in_child(const std::function<void()>& fn, const std::string& cwd = "");

// Runs `program` with `args` in a child process; `cwd` as above; `input` is
// fed to its standard input (empty: /dev/null).
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd = "", const std::string& input = "");

// The same with the child's file sizes limited to `file_size_limit` bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored): a write beyond it fails with EFBIG,
// as on a full disk, file by file. The output is captured through pipes, so
// the limit does not touch it. No standard input.
RunResult run_program_with_file_limit(const std::string& program, const std::vector<std::string>& args,
                                      const std::string& cwd, long file_size_limit);

// Runs `program` with `args` as run_program does (no standard input), with
// `setup` run in the child just before the program replaces it: limits,
// environment, streams, or an alarm (alarm(seconds) survives the exec and
// ends a run that hangs, so that a regression fails instead of hanging).
RunResult run_program_with_setup(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& cwd, const std::function<void()>& setup);

// Reads a whole file; empty when it cannot be opened.
std::string read_file(const std::string& path);
// Writes (truncates) a file; throws std::runtime_error on failure.
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);

}  // namespace tavro_test
