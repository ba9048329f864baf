// Vantor and vantor_twostate of this build beside an earlier build of each
// (VANTOR_BENCH_PREVIOUS, TWOSTATE_BENCH_PREVIOUS: bench/run builds
// 652d6af's, the last main whose programs started a thread per processor
// whatever the job was given), whole runs on inputs that one step
// outweighs:
//   - Vantor on 60 carbon atoms: the one-electron integrals;
//   - vantor_twostate on four CH of a benzene ring: the two-electron step.
// Each pair of runs alternates its order (a neighbour's job that starts or
// ends then weighs on both orders alike); a figure is the median of the
// pairs' ratios. Two settings:
//   - the full team: the benchmark's OpenMP team size as OMP_NUM_THREADS;
//     the step's ratio is the whole run's (the report times its steps in
//     CPU seconds, which on a team say nothing of the wall time);
//   - one thread: OMP_NUM_THREADS=1 and the child's mask one CPU, as a job
//     of one core on a shared node (652d6af's programs start their threads
//     all the same, and those share that core); the step's ratio is that
//     of the report's CPU seconds of the step.
// Targets: the step within 1.05 with the full team and 1.02 on one thread;
// whole Vantor runs within 1.03. Ignores its arguments.
#include <omp.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_inputs.h"

namespace {

constexpr double kStepTeam = 1.05, kStepOne = 1.02, kWholeVantor = 1.03;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string scratch_dir(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-programs-bench-" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
  return pattern;
}

// The CPU seconds of the report line that starts with `head` (F12.6).
double step_seconds(const std::string& report_path, const std::string& head) {
  std::ifstream in(report_path);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, head.size(), head) == 0) return std::stod(line.substr(head.size(), 12));
  throw std::runtime_error("no \"" + head + "\" in " + report_path);
}

// Runs with the calling process's mask narrowed to one CPU (the last of
// its mask), which the child inherits; the mask is restored afterwards.
class OneCpu {
 public:
  OneCpu() {
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) throw std::runtime_error("sched_getaffinity failed");
    int last = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &saved_)) last = c;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) throw std::runtime_error("sched_setaffinity failed");
  }
  ~OneCpu() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_;
};

struct Case {
  const char* title;
  std::string exe, previous, dir;
  std::vector<std::string> args;
  std::string step_head;  // the report's timing line of the step
  const char* step;
  bool whole_target;      // whole runs are read against kWholeVantor too
  int pairs_team, pairs_one;
};

struct Pairs {
  std::vector<double> whole, step, whole_this, whole_earlier;
};

Pairs run_pairs(const Case& c, bool one_thread, int team) {
  tavro_bench::ChildOptions options;
  options.one_thread = one_thread;
  options.threads = one_thread ? 0 : team;
  Pairs p;
  const int n = one_thread ? c.pairs_one : c.pairs_team;
  for (int k = 0; k < n; ++k) {
    double whole[2], step[2];
    for (int turn = 0; turn < 2; ++turn) {
      const int earlier = (turn + k) % 2;
      tavro_bench::ChildRun r;
      if (one_thread) {
        OneCpu pin;
        r = tavro_bench::run_child(earlier ? c.previous : c.exe, c.dir, c.args, options);
      } else {
        r = tavro_bench::run_child(earlier ? c.previous : c.exe, c.dir, c.args, options);
      }
      if (r.status != 0) throw std::runtime_error(std::string(c.title) + ": a run failed");
      whole[earlier] = r.seconds;
      step[earlier] = step_seconds(c.dir + "/vantor.out", c.step_head);
    }
    p.whole.push_back(whole[0] / whole[1]);
    p.step.push_back(step[0] / step[1]);
    p.whole_this.push_back(whole[0]);
    p.whole_earlier.push_back(whole[1]);
  }
  return p;
}

void ratio_line(const char* what, const std::vector<double>& ratios, double target) {
  const double r = median(ratios);
  std::printf("    %-44s %.3f [%.3f-%.3f over %zu pairs] (target <= %.2f: %s)\n", what, r,
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
              ratios.size(), target, r <= target ? "met" : "MISSED");
}

void bench(const Case& c, int team) {
  std::printf("%s\n  against %s\n", c.title, c.previous.c_str());
  for (const bool one : {false, true}) {
    const Pairs p = run_pairs(c, one, team);
    std::printf("  %s: this build %.3f s, earlier %.3f s (medians of whole runs)\n",
                one ? "one thread (one CPU)" : ("full team (" + std::to_string(team) + " threads)").c_str(),
                median(p.whole_this), median(p.whole_earlier));
    const std::string step = std::string(c.step) + (one ? ", its CPU seconds" : ", whole runs");
    ratio_line(step.c_str(), one ? p.step : p.whole, one ? kStepOne : kStepTeam);
    if (c.whole_target) ratio_line("whole run", p.whole, kWholeVantor);
  }
}

std::string previous(const char* variable) {
  const char* v = std::getenv(variable);
  return v ? v : "";
}

}  // namespace

int main() {
  const int team = omp_get_max_threads();
  std::vector<Case> cases;
  if (!previous("VANTOR_BENCH_PREVIOUS").empty()) {
    Case c{"Vantor: one-electron integrals of 60 carbon atoms (600 Cartesian AOs)", VANTOR_EXE,
           previous("VANTOR_BENCH_PREVIOUS"), scratch_dir("vantor"), {},
           " ONE-ELECTRON SOC INTEGRALS CALCULATED IN", "one-electron integrals", true, 7, 5};
    vantor_programs_bench::write_one_electron_case(c.dir);
    cases.push_back(c);
  }
  if (!previous("TWOSTATE_BENCH_PREVIOUS").empty()) {
    Case c{"vantor_twostate: two-electron step of four CH of a benzene ring (68 Cartesian AOs)", TWOSTATE_EXE,
           previous("TWOSTATE_BENCH_PREVIOUS"), scratch_dir("twostate"), {},
           " TWO-ELECTRON SOC INTEGRALS CALCULATED IN", "two-electron step", false, 7, 3};
    c.args = vantor_programs_bench::write_two_electron_case(c.dir);
    cases.push_back(c);
  }
  if (cases.empty()) {
    std::printf("no earlier build named (VANTOR_BENCH_PREVIOUS, TWOSTATE_BENCH_PREVIOUS): nothing to pair\n");
    return 0;
  }
  int status = 0;
  for (const Case& c : cases) {
    try {
      bench(c, team);
    } catch (const std::exception& e) {
      std::printf("  %s\n", e.what());
      status = 1;
    }
    std::system(("rm -rf '" + c.dir + "'").c_str());
  }
  return status;
}
