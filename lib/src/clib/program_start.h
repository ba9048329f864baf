// What every program does before its own work: standard streams that were
// started closed are opened on /dev/null (before any constructor runs, so
// that no file of the run can take descriptor 0, 1 or 2), and the OpenMP
// team is made one the runtime really starts.
#pragma once

namespace clib {

// The largest default team a run accepts: libgomp puts a record per thread
// of a team on the stack of the thread that starts it, and a team of about
// 100000 overruns it (a segmentation fault); long before, the threads'
// stacks alone would take more address space than a node has.
inline constexpr int kLargestTeam = 4096;

// Makes the runtime start the full team for every parallel region (no
// dynamic adjustment, the default team no larger than OMP_THREAD_LIMIT) and
// returns that team's size. A default team above kLargestTeam ends the
// run: a line on standard error naming the program, status 1.
int start_program();

// Ends the run before it has opened anything: "<program>: <message>" on
// standard error, status 1. `program` is the name it was started by (the
// C library's own copy of it is set only after the earliest start-up
// code); null: that copy.
[[noreturn]] void refuse_start(const char* message, const char* program = nullptr);

}  // namespace clib
