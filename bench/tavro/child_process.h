// Running tavro_virerudezudevava as a child process, for its wall time or
// for its peak memory.
#pragma once

#include <string>
#include <vector>

namespace tavro_bench {

struct ChildRun {
  double seconds = 0;  // wall time from fork to the child's end
  int status = -1;     // exit status, -1 when the child did not exit normally
  long peak_kb = 0;    // the program's own peak resident memory, when asked for
};

// Runs `exe` with `args` in `dir`, output discarded. `threads` > 0 sets
// OMP_NUM_THREADS for it. With `measure_peak` the child is stopped as it
// ends to read its high-water mark of resident memory (VmHWM): the figure
// the kernel reports to a waiting parent would also count the memory of
// the forked parent image that the program replaced.
ChildRun run_child(const std::string& exe, const std::string& dir,
                   const std::vector<std::string>& args, int threads, bool measure_peak);

}  // namespace tavro_bench
