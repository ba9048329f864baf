// What every fuzz target shares: the fuzzer's bytes as a regular file (the
// readers read files by name), a quiet standard output (they report there),
// and the checks that make a wrong result a finding, not only a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "clib/matrix.h"

namespace tavro_fuzz {

// Once per process: standard output to /dev/null and one OpenMP thread, so
// that runs are quiet and repeatable.
void quiet();

// Writes the input to `name` in a directory of this process and returns the
// path; every input of a run reuses it.
const std::string& as_file(const std::uint8_t* data, std::size_t size, const char* name);

// Makes that directory the working directory, for programs whose files have
// fixed names there. Whatever files a run leaves in it are removed with it
// when the run ends.
void work_in_private_dir();

// libFuzzer times each input with SIGALRM, but sets its handler after
// LLVMFuzzerInitialize, and only where the signal is still at its default.
// A set-up that creates a listed file (Vantor's scratch store) has given
// every terminating signal to the leftover table, whose handler would end
// the run at the first tick: such a set-up hands the timer's signal back.
void leave_timer_to_fuzzer();

// Ends the run as a finding (abort) with `what` on standard error.
[[noreturn]] void finding(const std::string& what);

// A finding when a value of `m` is not finite: the readers refuse such
// values where they read them.
void require_finite(const clib::Matrix& m, const char* what);

// A finding unless `m` is n x n.
void require_square(const clib::Matrix& m, int n, const char* what);

}  // namespace tavro_fuzz
