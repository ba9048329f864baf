// Running a program (tavro_virerudezudevava, perf, a probe) as a child
// process, for its wall time, its peak memory or its output.
#pragma once

#include <string>
#include <vector>

namespace tavro_bench {

struct ChildRun {
  double seconds = 0;  // wall time from its start to its end
  int status = -1;     // exit status, -1 when the child did not exit normally
  long peak_kb = 0;    // the program's own peak resident memory, when asked for
};

struct ChildOptions {
  int threads = 0;                 // > 0: OMP_NUM_THREADS for the child
  bool one_thread = false;         // OMP_NUM_THREADS=1 and OPENBLAS_NUM_THREADS=1
  bool measure_peak = false;       // see run_child
  std::vector<std::string> unset;  // variables removed from the child's environment
  std::string output;              // file for its standard output (empty: discarded)
};

// Runs `exe` with `args` in `dir`. With `measure_peak` the child is stopped
// as it ends to read its high-water mark of resident memory (VmHWM): the
// figure the kernel reports to a waiting parent would also count the memory
// of the forked parent image that the program replaced.
ChildRun run_child(const std::string& exe, const std::string& dir,
                   const std::vector<std::string>& args, const ChildOptions& options = {});

// Runs `count` copies of `exe` at once; `seconds` is the wall time until the
// last has ended, `status` 0 when all exited with 0 (peak memory is not
// measured).
ChildRun run_children(int count, const std::string& exe, const std::string& dir,
                      const std::vector<std::string>& args, const ChildOptions& options = {});

// Processes that keep one core each busy until they are stopped, standing in
// for other jobs on a shared node.
class BusyProcesses {
 public:
  explicit BusyProcesses(int count);
  ~BusyProcesses();
  BusyProcesses(const BusyProcesses&) = delete;
  BusyProcesses& operator=(const BusyProcesses&) = delete;

 private:
  std::vector<int> pids_;
};

}  // namespace tavro_bench
