// A program run in a child process whose files may grow to a given size at
// most: a write beyond it fails with EFBIG (SIGXFSZ ignored), as on a full
// disk, so that a test makes one file of a run fail at a chosen size (mid-run,
// or only at its last flush when the limit lies within the last buffer's
// bytes). Links to /dev/null or /dev/full at other names keep the rest of the
// run out of the limit's way or make it fail.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_capture.h"

namespace vantor_test {

inline tavro_test::RunResult run_with_file_size_limit(const std::string& program, const std::vector<std::string>& args,
                                                      const std::string& cwd, rlim_t bytes) {
  return tavro_test::run_in_child(
      [&] {
        std::vector<std::string> store = {program};
        store.insert(store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : store) argv.push_back(a.data());
        argv.push_back(nullptr);
        const struct rlimit limit = {bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        ::signal(SIGXFSZ, SIG_IGN);  // kept across the exec
        ::execv(program.c_str(), argv.data());
        _exit(127);
      },
      cwd);
}

}  // namespace vantor_test
