// Speed and memory of tavro_virerudezudevava on synthetic dimers in Gaussian
// layout, each figure beside its target. Every figure is a ratio taken from
// paired measurements (the two sides timed one right after the other, the
// order swapped from pair to pair), reported as the median with the
// smallest and largest pair in brackets: other work on the machine disturbs
// single runs, and pairing keeps a slow moment from counting on one side
// only.
//
//  - single run / floor, n = 500, 1000, 2000, 3000: the floor is what a run
//    cannot do without, measured in the same pair: reading its six input
//    files from the page cache plus the OpenBLAS work of the Fock build
//    (two n x n products and one LU inversion), on all cores and on half of
//    them, the faster counting. Targets 1.5 (n <= 1000) and 1.2.
//  - parsing / read, n >= 1000: the dimer's readers as the program runs
//    them (a probe linked with the program's readers and heap set-up),
//    against reading the same two files. Target 2.
//  - default threads / one thread (OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1),
//    n = 500 and 2000, on the machine as it is and beside four processes
//    that keep a core busy each. Target 1 (threads never slower).
//  - spinning: the share of CPU samples of a run at n = 1000 spent polling
//    (see spin_samples.h), when perf is there. Target below 5%. Beside it
//    the share its threads spend in the kernel going to sleep and being
//    woken, which is not polling.
//  - batch of 16 entries at n = 1000, one thread against all cores: target a
//    speed-up of 0.85 x cores; beside it the machine's ceiling, the
//    throughput of as many one-thread OpenBLAS product processes at once
//    over one alone (what the hardware gives independent work), and the
//    speed-up as a share of it; its peak memory above the program's own, per
//    thread, in n x n arrays of doubles: target at most 8.
//  - the peak memory of single runs in n x n arrays: target at most 8.
//  - against an earlier build of the program (TAVRO_BENCH_PREVIOUS, or
//    --previous=PATH; bench/run builds the last main before the readers
//    read each file whole): single runs at n = 500 to 3000 (target 1.10),
//    the batch of 16 entries on all cores (1.10), and the peak memory above
//    each build's own of single runs at n = 1000 and 2000 and of the batch
//    (1.10); with the earlier build's parse probe
//    (TAVRO_BENCH_PREVIOUS_PARSE_PROBE or --previous-probe=PATH) also the
//    dimer's parse at n = 1000 to 3000, paired, for the reader's judgement.
//  - single runs against main before the last change to how results reach
//    their names (TAVRO_BENCH_MAIN or --main=PATH; bench/run builds
//    652d6af): n = 200, where the two result files weigh the most beside
//    the run, and n = 2000 (target 1.03 each).
//  - durable results against the last build that did not sync them
//    (TAVRO_BENCH_UNSYNCED or --unsynced=PATH; bench/run builds 02dac44): a
//    batch of 64 entries and a single run at n = 200 (target 1.05).
// The OpenBLAS kernel in use is printed: OPENBLAS_CORETYPE in the
// environment can make OpenBLAS (program and floor alike) run an older one.
// bench/run sets OMP_WAIT_POLICY=PASSIVE unless it is set, as the README
// tells users of shared nodes to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "spin_samples.h"
#include "synthetic_dimer.h"

extern "C" {
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void openblas_set_num_threads(int) __attribute__((weak));
int openblas_get_num_threads(void) __attribute__((weak));
char* openblas_get_corename(void) __attribute__((weak));
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBatchN = 1000;
constexpr int kBatchEntries = 16;
constexpr int kBusyProcesses = 4;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string scratch_root() {
  static std::string root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
    return pattern;
  }();
  return root;
}

const tavro_bench::TripleFiles& triple(int n) {
  static std::map<int, tavro_bench::TripleFiles> made;
  auto it = made.find(n);
  if (it == made.end()) {
    const std::string dir = scratch_root() + "/n" + std::to_string(n);
    mkdir(dir.c_str(), 0755);
    std::printf("  (writing the synthetic dimer of n = %d)\n", n);
    std::fflush(stdout);
    it = made.emplace(n, tavro_bench::write_synthetic_triple(dir, n)).first;
  }
  return it->second;
}

int all_cores() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

// Ratios of paired measurements.
struct Spread {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  double median() const {
    if (values.empty()) return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
  }
  double low() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
  double high() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

std::vector<std::string> g_lines;  // the summary, printed at the end as well

void report(const std::string& figure, const Spread& s, bool at_most, double target,
            const std::string& note = "") {
  const double m = s.median();
  const bool met = at_most ? m <= target : m >= target;
  char line[512];
  std::snprintf(line, sizeof line, "%-44s %8.3f  [%.3f - %.3f]  target %s %.3g  %s%s%s", figure.c_str(),
                m, s.low(), s.high(), at_most ? "<=" : ">=", target, met ? "met" : "MISSED",
                note.empty() ? "" : "  ", note.c_str());
  g_lines.push_back(line);
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// A figure without a target of its own, shown for the reader's judgement.
void report_figure(const std::string& figure, const Spread& s, const std::string& note = "") {
  char line[512];
  std::snprintf(line, sizeof line, "%-44s %8.3f  [%.3f - %.3f]%s%s", figure.c_str(), s.median(), s.low(),
                s.high(), note.empty() ? "" : "  ", note.c_str());
  g_lines.push_back(line);
  std::printf("%s\n", line);
  std::fflush(stdout);
}

const std::vector<std::string> kSingleArgs = {"-inp", "dimer.log", "mon1.log", "mon2.log"};

// The earlier build to compare with, and its parse probe; empty when none
// was given.
std::string g_previous;
std::string g_previous_probe;
// The last build that wrote its results without syncing them.
std::string g_unsynced;
// Main before the results' renames were held together.
std::string g_main;

tavro_bench::ChildRun run_program(const std::string& exe, const std::string& dir,
                                  const std::vector<std::string>& args,
                                  const tavro_bench::ChildOptions& options = {}) {
  tavro_bench::ChildRun r = tavro_bench::run_child(exe, dir, args, options);
  if (r.status != 0) throw std::runtime_error(exe + " failed in " + dir);
  return r;
}

tavro_bench::ChildRun run_program(const std::string& dir, const std::vector<std::string>& args,
                                  const tavro_bench::ChildOptions& options = {}) {
  return run_program(TAVRO_EXE, dir, args, options);
}

double read_seconds(const tavro_bench::TripleFiles& t) {
  static std::vector<char> buffer(1 << 20);
  const Clock::time_point start = Clock::now();
  for (const std::string& path : t.paths) {
    const int fd = open(path.c_str(), O_RDONLY);
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    close(fd);
  }
  return seconds_since(start);
}

// Two n x n products and one LU inversion with OpenBLAS's own threads.
class BlasFockWork {
 public:
  explicit BlasFockWork(int n) : n_(n) {
    const size_t nn = static_cast<size_t>(n) * n;
    a_.resize(nn);
    b_.resize(nn);
    c_.resize(nn);
    lu_.resize(nn);
    pivots_.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < nn; ++i) {
      a_[i] = (i / n == i % n ? 1.0 : 0.0) + 1e-3 * static_cast<double>((i * 7919) % 1000) / 1000.0;
      b_[i] = a_[(i * 31) % nn];
    }
    int info = 0, query = -1;
    double optimal = 0;
    dgetri_(&n_, lu_.data(), &n_, pivots_.data(), &optimal, &query, &info);
    work_.resize(static_cast<size_t>(std::max(n, static_cast<int>(optimal))));
  }
  double seconds(int threads) {
    if (openblas_set_num_threads) openblas_set_num_threads(threads);
    lu_ = a_;
    const double one = 1.0, zero = 0.0;
    const int lwork = static_cast<int>(work_.size());
    int info = 0;
    const Clock::time_point start = Clock::now();
    dgemm_("N", "N", &n_, &n_, &n_, &one, a_.data(), &n_, b_.data(), &n_, &zero, c_.data(), &n_);
    dgetrf_(&n_, &n_, lu_.data(), &n_, pivots_.data(), &info);
    dgetri_(&n_, lu_.data(), &n_, pivots_.data(), work_.data(), &lwork, &info);
    dgemm_("N", "N", &n_, &n_, &n_, &one, c_.data(), &n_, lu_.data(), &n_, &zero, b_.data(), &n_);
    const double s = seconds_since(start);
    // Its idle workers poll for new work for about a tenth of a second (the
    // library's thread timeout) before they sleep, and would take cores from
    // the program's next run.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return s;
  }

 private:
  int n_;
  std::vector<double> a_, b_, c_, lu_, work_;
  std::vector<int> pivots_;
};

void single_run_against_floor() {
  std::printf("\nSingle-mode run / floor (read six files + OpenBLAS 2 products and LU, "
              "faster of %d and %d threads)\n",
              all_cores(), std::max(1, all_cores() / 2));
  const int sizes[] = {500, 1000, 2000, 3000};
  for (int n : sizes) {
    const tavro_bench::TripleFiles& t = triple(n);
    const int pairs = n <= 1000 ? 7 : n == 2000 ? 5 : 3;
    BlasFockWork blas(n);
    run_program(t.dir, kSingleArgs);  // files into the page cache
    blas.seconds(all_cores());
    Spread ratio;
    std::vector<double> runs, floors;
    for (int p = 0; p < pairs; ++p) {
      double run = 0, floor = 0;
      auto measure_run = [&] { run = run_program(t.dir, kSingleArgs).seconds; };
      auto measure_floor = [&] {
        const double read = read_seconds(t);
        floor = read + std::min(blas.seconds(all_cores()), blas.seconds(std::max(1, all_cores() / 2)));
      };
      if (p % 2) {
        measure_floor();
        measure_run();
      } else {
        measure_run();
        measure_floor();
      }
      ratio.add(run / floor);
      runs.push_back(run);
      floors.push_back(floor);
    }
    Spread r, f;
    r.values = runs;
    f.values = floors;
    char note[128];
    std::snprintf(note, sizeof note, "(run %.3f s, floor %.3f s, %.0f MB read)", r.median(), f.median(),
                  static_cast<double>(t.bytes) / 1e6);
    report("single run / floor, n = " + std::to_string(n), ratio, true, n <= 1000 ? 1.5 : 1.2, note);
  }
}

// One parse of the dimer's two files by `probe` in a process of its own
// (the program parses once per process, on memory it has never touched, and
// so must the probe), with the time the same process took to read them.
struct ProbeRun {
  double read_s = 0, parse_s = 0;
};

ProbeRun run_parse_probe(const std::string& probe, const tavro_bench::TripleFiles& t) {
  const std::string out = scratch_root() + "/parse.txt";
  tavro_bench::ChildOptions o;
  o.output = out;
  if (tavro_bench::run_child(probe, t.dir, {t.dir, "1"}, o).status != 0)
    throw std::runtime_error(probe + " failed");
  std::ifstream in(out);
  ProbeRun r;
  if (!(in >> r.read_s >> r.parse_s)) throw std::runtime_error(probe + " printed no figures");
  return r;
}

void parsing_against_read() {
  std::printf("\nParsing the dimer's two files / reading them from the page cache\n");
  for (int n : {1000, 2000, 3000}) {
    const tavro_bench::TripleFiles& t = triple(n);
    const int pairs = n <= 1000 ? 7 : n == 2000 ? 5 : 3;
    Spread ratio;
    std::vector<double> parse;
    for (int k = 0; k < pairs; ++k) {
      const ProbeRun r = run_parse_probe(PARSE_PROBE_EXE, t);
      ratio.add(r.parse_s / r.read_s);
      parse.push_back(r.parse_s);
    }
    Spread p;
    p.values = parse;
    char note[64];
    std::snprintf(note, sizeof note, "(parse %.3f s)", p.median());
    report("parse / read, n = " + std::to_string(n), ratio, true, 2.0, note);
  }
}

void threads_against_one_thread() {
  std::printf("\nDefault threads / OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1\n");
  for (int busy : {0, kBusyProcesses}) {
    tavro_bench::BusyProcesses others(busy);
    for (int n : {500, 2000}) {
      const tavro_bench::TripleFiles& t = triple(n);
      const int pairs = n <= 1000 ? 7 : 5;
      tavro_bench::ChildOptions one;
      one.one_thread = true;
      run_program(t.dir, kSingleArgs);
      Spread ratio;
      for (int p = 0; p < pairs; ++p) {
        double threaded = 0, single = 0;
        if (p % 2) {
          single = run_program(t.dir, kSingleArgs, one).seconds;
          threaded = run_program(t.dir, kSingleArgs).seconds;
        } else {
          threaded = run_program(t.dir, kSingleArgs).seconds;
          single = run_program(t.dir, kSingleArgs, one).seconds;
        }
        ratio.add(threaded / single);
      }
      report("threads / one thread, n = " + std::to_string(n) +
                 (busy ? ", " + std::to_string(busy) + " busy" : ", as is"),
             ratio, true, 1.0);
    }
  }
}

void spinning_share() {
  std::printf("\nCPU samples of threads polling, single run at n = 1000\n");
  const tavro_bench::TripleFiles& t = triple(1000);
  Spread share, blocking;
  long samples = 0;
  for (int r = 0; r < 3; ++r) {
    const tavro_bench::SpinSamples s = tavro_bench::record_spin_samples(TAVRO_EXE, t.dir, kSingleArgs);
    if (!s.measured) {
      std::printf("  not measured (perf missing or not permitted)\n");
      return;
    }
    share.add(100.0 * s.share());
    blocking.add(100.0 * s.blocking_share());
    samples += s.total;
  }
  report("spinning, % of CPU samples, n = 1000", share, true, 5.0,
         "(" + std::to_string(samples) + " samples)");
  report_figure("sleeping and waking (futex), % of samples", blocking,
                "(kernel, below the OpenMP runtime: blocking, not polling)");
}

// A build's own peak resident memory (its code, libraries and start-up).
long baseline_peak_kb(const std::string& exe = TAVRO_EXE) {
  static std::map<std::string, long> kb;
  auto it = kb.find(exe);
  if (it == kb.end()) {
    tavro_bench::ChildOptions o;
    o.measure_peak = true;
    it = kb.emplace(exe, tavro_bench::run_child(exe, scratch_root(), {"--version"}, o).peak_kb).first;
  }
  return it->second;
}

// Writes the batch list of `entries` copies of the triple in `dir`.
std::vector<std::string> batch_args(const std::string& dir, int entries) {
  const std::string list = dir + "/batch" + std::to_string(entries) + ".txt";
  if (std::FILE* f = std::fopen(list.c_str(), "w")) {
    std::fprintf(f, "1\n%d\n", entries);
    for (int k = 0; k < entries; ++k) std::fprintf(f, "dimer.log mon1.log mon2.log 1 1\n");
    std::fclose(f);
  }
  return {"-batch", "batch" + std::to_string(entries) + ".txt"};
}

void batch_speedup_and_memory() {
  const int cores = all_cores();
  std::printf("\nBatch of %d entries at n = %d, 1 thread / %d threads\n", kBatchEntries, kBatchN, cores);
  const tavro_bench::TripleFiles& t = triple(kBatchN);
  const std::vector<std::string> args = batch_args(t.dir, kBatchEntries);
  tavro_bench::ChildOptions one, all;
  one.threads = 1;
  all.threads = cores;
  run_program(t.dir, args, all);
  // The machine's own ceiling for independent one-thread work, measured
  // beside every pair: the throughput of `cores` one-thread OpenBLAS
  // product processes at once over that of one alone. On a virtual machine
  // whose cores are not equal, or that shares memory bandwidth, this lies
  // well below the core count, and no batch can beat it.
  const std::vector<std::string> dgemm_args = {std::to_string(kBatchN), "5"};
  tavro_bench::ChildOptions blas_one;
  blas_one.one_thread = true;
  auto ceiling_pair = [&] {
    const tavro_bench::ChildRun alone = tavro_bench::run_children(1, DGEMM_PROBE_EXE, t.dir, dgemm_args, blas_one);
    const tavro_bench::ChildRun together =
        tavro_bench::run_children(cores, DGEMM_PROBE_EXE, t.dir, dgemm_args, blas_one);
    if (alone.status != 0 || together.status != 0) throw std::runtime_error("the dgemm probe failed");
    return cores * alone.seconds / together.seconds;
  };
  // One thread's time over all threads', the order swapped from pair to pair.
  auto one_over_all = [&](int p) {
    double s1 = 0, sa = 0;
    if (p % 2) {
      sa = run_program(t.dir, args, all).seconds;
      s1 = run_program(t.dir, args, one).seconds;
    } else {
      s1 = run_program(t.dir, args, one).seconds;
      sa = run_program(t.dir, args, all).seconds;
    }
    return s1 / sa;
  };
  Spread speedup, ceiling, of_ceiling;
  for (int p = 0; p < 3; ++p) {
    const double s = one_over_all(p);
    const double c = ceiling_pair();
    speedup.add(s);
    ceiling.add(c);
    of_ceiling.add(s / c);
  }
  report("batch speed-up, " + std::to_string(cores) + " threads", speedup, false, 0.85 * cores,
         "(0.85 x " + std::to_string(cores) + " cores)");
  report_figure("machine ceiling, " + std::to_string(cores) + " one-thread dgemm processes", ceiling,
                "(their throughput over one alone)");
  report_figure("batch speed-up / machine ceiling", of_ceiling);

  Spread per_thread;
  const double array_kb = 8.0 * kBatchN * kBatchN / 1024.0;
  for (int r = 0; r < 2; ++r) {
    tavro_bench::ChildOptions o = all;
    o.measure_peak = true;
    const long peak = run_program(t.dir, args, o).peak_kb;
    per_thread.add(static_cast<double>(peak - baseline_peak_kb()) / cores / array_kb);
  }
  report("batch peak memory per thread / (8 n^2 bytes)", per_thread, true, 8.0);
}

void single_peak_memory() {
  std::printf("\nPeak resident memory of a single run above the program's own (%.1f MiB), "
              "in n x n arrays of doubles\n",
              static_cast<double>(baseline_peak_kb()) / 1024.0);
  for (int n : {1000, 2000}) {
    const tavro_bench::TripleFiles& t = triple(n);
    Spread arrays;
    for (int r = 0; r < 2; ++r) {
      tavro_bench::ChildOptions o;
      o.measure_peak = true;
      const long peak = run_program(t.dir, kSingleArgs, o).peak_kb;
      arrays.add(static_cast<double>(peak - baseline_peak_kb()) * 1024.0 / (8.0 * n * n));
    }
    report("single run peak memory / (8 n^2 bytes), n = " + std::to_string(n), arrays, true, 8.0);
  }
}

// The dimer's parse by this build's probe over the earlier build's, the two
// run one right after the other, the order swapped from pair to pair.
void parse_against_previous_probe() {
  if (g_previous_probe.empty() || access(g_previous_probe.c_str(), X_OK) != 0) {
    std::printf("  parse not compared: no earlier parse probe (TAVRO_BENCH_PREVIOUS_PARSE_PROBE)\n");
    return;
  }
  for (int n : {1000, 2000, 3000}) {
    const tavro_bench::TripleFiles& t = triple(n);
    const int pairs = n <= 1000 ? 9 : n == 2000 ? 7 : 5;
    Spread ratio;
    for (int p = 0; p < pairs; ++p) {
      double now = 0, before = 0;
      if (p % 2) {
        before = run_parse_probe(g_previous_probe, t).parse_s;
        now = run_parse_probe(PARSE_PROBE_EXE, t).parse_s;
      } else {
        now = run_parse_probe(PARSE_PROBE_EXE, t).parse_s;
        before = run_parse_probe(g_previous_probe, t).parse_s;
      }
      ratio.add(now / before);
    }
    report_figure("parse / earlier build's parse, n = " + std::to_string(n), ratio);
  }
}

// The time or memory of this build over the earlier one's, the two run one
// right after the other, the order swapped from pair to pair.
double paired_ratio(int p, const std::string& previous, const std::function<double(const std::string&)>& measure) {
  double now = 0, before = 0;
  if (p % 2) {
    before = measure(previous);
    now = measure(TAVRO_EXE);
  } else {
    now = measure(TAVRO_EXE);
    before = measure(previous);
  }
  return now / before;
}

double paired_ratio(int p, const std::function<double(const std::string&)>& measure) {
  return paired_ratio(p, g_previous, measure);
}

// What writing the results durably costs (each result fsynced before its
// rename, the folder after): a batch of 64 small entries, where the run is
// shortest beside its two result files, and a single run, on all cores,
// against the last build that did not sync (bench/run builds 02dac44).
// The scratch folder lies on the local disk of TMPDIR (or /tmp).
void durable_results_against_unsynced() {
  std::printf("\nDurable results: this build / the unsynced build %s\n", g_unsynced.c_str());
  if (g_unsynced.empty() || access(g_unsynced.c_str(), X_OK) != 0) {
    std::printf("  not measured: no unsynced build (TAVRO_BENCH_UNSYNCED or --unsynced=PATH)\n");
    return;
  }
  constexpr int kSmallN = 200, kEntries = 64;
  const tavro_bench::TripleFiles& t = triple(kSmallN);
  const std::vector<std::string> args = batch_args(t.dir, kEntries);
  tavro_bench::ChildOptions all;
  all.threads = all_cores();
  struct Job {
    std::string figure;
    std::vector<std::string> args;
    bool has_target;  // the single run is shown for judgement: a few ms of syncs on a run of tens
  };
  const Job jobs[] = {{"batch of 64 at n = 200 / unsynced build", args, true},
                      {"single run at n = 200 / unsynced build", kSingleArgs, false}};
  for (const Job& job : jobs) {
    run_program(t.dir, job.args, all);
    run_program(g_unsynced, t.dir, job.args, all);
    Spread ratio, now;
    for (int p = 0; p < 31; ++p)
      ratio.add(paired_ratio(p, g_unsynced, [&](const std::string& exe) {
        const double s = run_program(exe, t.dir, job.args, all).seconds;
        if (exe == TAVRO_EXE) now.add(s);
        return s;
      }));
    char note[64];
    std::snprintf(note, sizeof note, "(this build %.1f ms)", 1e3 * now.median());
    if (job.has_target) {
      report(job.figure, ratio, true, 1.05, note);
    } else {
      report_figure(job.figure, ratio, note);
    }
  }
}

// Single runs, this build against main before the renames of a run were
// held together (each result's temporary listed before it is made, the
// terminating signals blocked through the renames and folder syncs, the
// folders opened before the first rename, a descriptor of each result kept
// for a sync of its file system): n = 200, where the result files weigh the
// most beside the run, and n = 1000 and 2000, where the projection does.
void single_against_main() {
  std::printf("\nSingle-mode run: this build / main %s\n", g_main.c_str());
  if (g_main.empty() || access(g_main.c_str(), X_OK) != 0) {
    std::printf("  not measured: no build of main (TAVRO_BENCH_MAIN or --main=PATH)\n");
    return;
  }
  for (int n : {200, 1000, 2000}) {
    const tavro_bench::TripleFiles& t = triple(n);
    run_program(t.dir, kSingleArgs);
    run_program(g_main, t.dir, kSingleArgs);
    Spread ratio, now;
    for (int p = 0, pairs = n <= 200 ? 31 : 15; p < pairs; ++p)
      ratio.add(paired_ratio(p, g_main, [&](const std::string& exe) {
        const double s = run_program(exe, t.dir, kSingleArgs).seconds;
        if (exe == TAVRO_EXE) now.add(s);
        return s;
      }));
    char note[64];
    std::snprintf(note, sizeof note, "(this build %.1f ms)", 1e3 * now.median());
    report("single run / main, n = " + std::to_string(n), ratio, true, 1.03, note);
  }
}

void against_previous_build() {
  std::printf("\nThis build / the earlier build %s\n", g_previous.c_str());
  if (g_previous.empty() || access(g_previous.c_str(), X_OK) != 0) {
    std::printf("  not measured: no earlier build (TAVRO_BENCH_PREVIOUS or --previous=PATH)\n");
    return;
  }
  for (int n : {500, 1000, 2000, 3000}) {
    const tavro_bench::TripleFiles& t = triple(n);
    const int pairs = n <= 1000 ? 9 : n == 2000 ? 5 : 3;
    run_program(t.dir, kSingleArgs);
    run_program(g_previous, t.dir, kSingleArgs);
    Spread ratio;
    for (int p = 0; p < pairs; ++p)
      ratio.add(paired_ratio(p, [&](const std::string& exe) { return run_program(exe, t.dir, kSingleArgs).seconds; }));
    report("single run / earlier build, n = " + std::to_string(n), ratio, true, 1.10);
  }
  parse_against_previous_probe();

  const int cores = all_cores();
  const tavro_bench::TripleFiles& t = triple(kBatchN);
  const std::vector<std::string> args = batch_args(t.dir, kBatchEntries);
  tavro_bench::ChildOptions all;
  all.threads = cores;
  Spread batch;
  for (int p = 0; p < 5; ++p)
    batch.add(paired_ratio(p, [&](const std::string& exe) { return run_program(exe, t.dir, args, all).seconds; }));
  report("batch of " + std::to_string(kBatchEntries) + " / earlier build, " + std::to_string(cores) + " threads",
         batch, true, 1.10);

  // Peak resident memory above each build's own.
  auto net_peak = [&](const std::string& dir, const std::vector<std::string>& a,
                      const tavro_bench::ChildOptions& options) {
    return [&, dir, a, options](const std::string& exe) {
      tavro_bench::ChildOptions o = options;
      o.measure_peak = true;
      return static_cast<double>(run_program(exe, dir, a, o).peak_kb - baseline_peak_kb(exe));
    };
  };
  for (int n : {1000, 2000}) {
    Spread memory;
    for (int p = 0; p < 2; ++p) memory.add(paired_ratio(p, net_peak(triple(n).dir, kSingleArgs, {})));
    report("single run peak memory / earlier build, n = " + std::to_string(n), memory, true, 1.10);
  }
  Spread batch_memory;
  for (int p = 0; p < 2; ++p) batch_memory.add(paired_ratio(p, net_peak(t.dir, args, all)));
  report("batch peak memory / earlier build", batch_memory, true, 1.10);
}

}  // namespace

int main(int argc, char** argv) {
  // Optional: the names of the parts to run (single, parse, threads, spin,
  // batch, memory, previous, durable, main); all by default; --previous=PATH
  // names the earlier build, --previous-probe=PATH its parse probe,
  // --unsynced=PATH the build the durable results are compared with,
  // --main=PATH the build of main the single runs are paired with. Options of other benchmarks are ignored.
  std::vector<std::string> parts;
  if (const char* previous = std::getenv("TAVRO_BENCH_PREVIOUS")) g_previous = previous;
  if (const char* probe = std::getenv("TAVRO_BENCH_PREVIOUS_PARSE_PROBE")) g_previous_probe = probe;
  if (const char* unsynced = std::getenv("TAVRO_BENCH_UNSYNCED")) g_unsynced = unsynced;
  if (const char* main_build = std::getenv("TAVRO_BENCH_MAIN")) g_main = main_build;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--previous=", 0) == 0) g_previous = arg.substr(11);
    if (arg.rfind("--previous-probe=", 0) == 0) g_previous_probe = arg.substr(17);
    if (arg.rfind("--unsynced=", 0) == 0) g_unsynced = arg.substr(11);
    if (arg.rfind("--main=", 0) == 0) g_main = arg.substr(7);
    if (arg[0] != '-') parts.push_back(arg);
  }
  auto wanted = [&](const char* part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  const char* coretype = std::getenv("OPENBLAS_CORETYPE");
  std::printf("tavro_virerudezudevava on synthetic dimers in Gaussian layout, %d cores\n", all_cores());
  std::printf("OpenBLAS kernel: %s (OPENBLAS_CORETYPE %s)\n",
              openblas_get_corename ? openblas_get_corename() : "not OpenBLAS",
              coretype ? coretype : "unset");
  std::printf("Figures: median of paired ratios [smallest - largest pair]\n");
  try {
    if (wanted("single")) single_run_against_floor();
    if (wanted("parse")) parsing_against_read();
    if (wanted("threads")) threads_against_one_thread();
    if (wanted("spin")) spinning_share();
    if (wanted("batch")) batch_speedup_and_memory();
    if (wanted("memory")) single_peak_memory();
    if (wanted("previous")) against_previous_build();
    if (wanted("durable")) durable_results_against_unsynced();
    if (wanted("main")) single_against_main();
  } catch (const std::exception& e) {
    std::printf("benchmark stopped: %s\n", e.what());
  }
  std::printf("\nSummary\n");
  for (const std::string& line : g_lines) std::printf("  %s\n", line.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(scratch_root(), ignored);
  return 0;
}
