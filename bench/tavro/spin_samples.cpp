#include "spin_samples.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "child_process.h"

namespace tavro_bench {

namespace {

const char* kPerf = "/usr/bin/perf";

struct Frame {
  std::string sym, dso;
};

// A perf script line "\t<address> <symbol> (<dso>)".
bool parse_frame(const std::string& line, Frame* f) {
  const size_t open = line.rfind(" (");
  if (line.empty() || line[0] != '\t' || open == std::string::npos) return false;
  size_t start = line.find_first_not_of(" \t");
  start = line.find(' ', start);  // past the address
  if (start == std::string::npos || start > open) return false;
  f->sym = line.substr(start + 1, open - start - 1);
  f->dso = line.substr(open + 2, line.size() - open - 3);
  return true;
}

// OpenBLAS's routines that wait for its workers or for work, where they have
// names (the library linked into the program from its archive): the
// workers' loop, the caller's wait for them, and the threaded level-3
// drivers' step, whose own code is the polling between the kernels it calls.
bool blas_waiting_routine(const std::string& sym) {
  return sym == "blas_thread_server" || sym == "exec_blas_async_wait" || sym == "inner_thread";
}

enum class Waiting { kNo, kPolling, kBlocking };

// A sample in the kernel below the OpenMP runtime is its threads going to
// sleep or waking one another (futex calls; on a virtual machine most of it
// is the interrupt work of a wake-up): waiting that blocks, not polling.
// Polling is user-space code of the runtime (its barrier and task loops) or
// of OpenBLAS's waiting, or anything under a yield.
Waiting waiting(const std::vector<Frame>& frames) {
  for (const Frame& f : frames)
    if (f.sym.find("sched_yield") != std::string::npos) return Waiting::kPolling;
  const bool in_kernel = !frames.empty() && frames.front().dso.find("kernel") != std::string::npos;
  for (const Frame& f : frames) {
    if (f.dso.find("kernel") != std::string::npos) continue;  // the first frame in user space
    if (f.dso.find("libgomp") != std::string::npos) return in_kernel ? Waiting::kBlocking : Waiting::kPolling;
    if (blas_waiting_routine(f.sym)) return Waiting::kPolling;
    return f.dso.find("openblas") != std::string::npos && f.sym == "[unknown]" ? Waiting::kPolling
                                                                               : Waiting::kNo;
  }
  return Waiting::kNo;
}

}  // namespace

SpinSamples record_spin_samples(const std::string& exe, const std::string& dir,
                                const std::vector<std::string>& args) {
  SpinSamples s;
  if (access(kPerf, X_OK) != 0) return s;
  const std::string data = dir + "/spin.perf", text = dir + "/spin.txt";
  std::vector<std::string> record = {"record", "-q", "-g", "-o", data, "--", exe};
  record.insert(record.end(), args.begin(), args.end());
  if (run_child(kPerf, dir, record).status != 0) return s;
  ChildOptions to_text;
  to_text.output = text;
  if (run_child(kPerf, dir, {"script", "-i", data, "-F", "comm,ip,sym,dso"}, to_text).status != 0)
    return s;
  std::ifstream in(text);
  std::vector<Frame> frames;
  auto close_sample = [&] {
    if (frames.empty()) return;
    ++s.total;
    const Waiting w = waiting(frames);
    if (w == Waiting::kPolling) ++s.spinning;
    if (w == Waiting::kBlocking) ++s.blocking;
    frames.clear();
  };
  for (std::string line; std::getline(in, line);) {
    Frame f;
    if (parse_frame(line, &f))
      frames.push_back(f);
    else
      close_sample();
  }
  close_sample();
  std::remove(data.c_str());
  std::remove(text.c_str());
  s.measured = s.total > 0;
  return s;
}

}  // namespace tavro_bench
