// Counts the threads a program starts in one run: the program runs in a
// child under ptrace, and every clone of a thread it makes is counted.
// Threads that a run starts and ends again count as much as those still
// there at its end, which a look at /proc/<pid>/task would miss.
#pragma once

#include <string>
#include <vector>

namespace tavro_test {

struct ThreadStarts {
  bool traced = false;  // false: ptrace is not allowed here (the count means nothing)
  bool exited = false;  // the program ended through exit
  int status = -1;      // its exit status when exited
  int threads = 0;      // threads it started
};

// Runs `program` with `args` in `cwd`, its output discarded. With
// `first_cpu_only` the child's affinity mask is CPU 0 alone, as under
// `taskset -c 0`; the environment is the caller's (a sanitizer build's
// leak check at exit aside, which is turned off).
ThreadStarts count_thread_starts(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& cwd, bool first_cpu_only);

}  // namespace tavro_test
