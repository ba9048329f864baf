// Speed and memory of tavro_virerudezudevava on synthetic dimers in Gaussian
// layout (n = 1000 and 2000), each figure beside its target:
//  - a single-mode run against what it cannot do without, measured in the
//    same run: reading its six input files from the page cache plus the
//    OpenBLAS work of the Fock build (two n x n products and one LU
//    inversion), timed on all cores and on half of them, the faster of the
//    two counting (OpenBLAS's threaded LU stalls when another process holds
//    one of its cores). Target: at most 3 times that sum.
//  - the peak resident memory of that run above the program's own (the
//    peak of a "--version" run), in units of one n x n array of doubles
//    (8 n^2 bytes). Target: at most 8.
//  - a batch of 8 entries at n = 1000 on 1 thread and on all cores.
//    Target: a speedup of at least 0.7 x the number of cores.
// Every time is the median of several runs (the best in brackets), since
// other work on the machine disturbs single runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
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
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;  // timed runs per figure
constexpr int kBatchN = 1000;
constexpr int kBatchEntries = 8;
constexpr double kSingleTarget = 3.0;
constexpr double kMemoryTarget = 8.0;
constexpr double kSpeedupPerCore = 0.7;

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
    it = made.emplace(n, tavro_bench::write_synthetic_triple(dir, n)).first;
  }
  return it->second;
}

struct Samples {
  std::vector<double> values;
  double median() const {
    if (values.empty()) return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
  }
  double best() const {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
  }
};

std::map<int, Samples> g_read, g_single;       // by n
std::map<int, std::map<int, Samples>> g_blas;  // by n, then thread count
std::map<int, long> g_peak_kb;                 // by n
std::map<int, Samples> g_batch;                // by thread count
long g_baseline_kb = 0;

int all_cores() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

tavro_bench::ChildRun run_program(const std::string& dir, const std::vector<std::string>& args,
                                  int threads = 0, bool measure_peak = false) {
  return tavro_bench::run_child(TAVRO_EXE, dir, args, threads, measure_peak);
}

const std::vector<std::string> kSingleArgs = {"-inp", "dimer.log", "mon1.log", "mon2.log"};

size_t read_all(const tavro_bench::TripleFiles& t) {
  static std::vector<char> buffer(1 << 20);
  size_t total = 0;
  for (const std::string& path : t.paths) {
    const int fd = open(path.c_str(), O_RDONLY);
    for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;)
      total += static_cast<size_t>(got);
    close(fd);
  }
  return total;
}

void BM_ReadInputBytes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tavro_bench::TripleFiles& t = triple(n);
  read_all(t);  // into the page cache
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(read_all(t));
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    g_read[n].values.push_back(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(t.bytes) * state.iterations());
}

// Two n x n products and one LU inversion with the BLAS library's own
// threads: all cores (0) or the number given.
void BM_BlasFockWork(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = state.range(1) == 0 ? all_cores() : static_cast<int>(state.range(1));
  const int previous = openblas_get_num_threads ? openblas_get_num_threads() : 0;
  if (openblas_set_num_threads) openblas_set_num_threads(threads);
  const size_t nn = static_cast<size_t>(n) * n;
  std::vector<double> a(nn), b(nn), c(nn), lu(nn), work;
  std::vector<int> pivots(static_cast<size_t>(n));
  for (size_t i = 0; i < nn; ++i) {
    a[i] = (i / n == i % n ? 1.0 : 0.0) + 1e-3 * static_cast<double>((i * 7919) % 1000) / 1000.0;
    b[i] = a[(i * 31) % nn];
  }
  const double one = 1.0, zero = 0.0;
  int info = 0, query = -1;
  double optimal = 0;
  dgetri_(&n, lu.data(), &n, pivots.data(), &optimal, &query, &info);
  int lwork = static_cast<int>(optimal) > n ? static_cast<int>(optimal) : n;
  work.resize(static_cast<size_t>(lwork));
  for (auto _ : state) {
    lu = a;
    const Clock::time_point start = Clock::now();
    dgemm_("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n);
    dgetrf_(&n, &n, lu.data(), &n, pivots.data(), &info);
    dgetri_(&n, lu.data(), &n, pivots.data(), work.data(), &lwork, &info);
    dgemm_("N", "N", &n, &n, &n, &one, c.data(), &n, lu.data(), &n, &zero, b.data(), &n);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    g_blas[n][threads].values.push_back(s);
  }
  if (openblas_set_num_threads && previous > 0) openblas_set_num_threads(previous);
  state.counters["threads"] = threads;
}

void BM_SingleModeRun(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tavro_bench::TripleFiles& t = triple(n);
  run_program(t.dir, kSingleArgs);  // warm-up: files into the page cache
  for (auto _ : state) {
    const tavro_bench::ChildRun r = run_program(t.dir, kSingleArgs);
    if (r.status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(r.seconds);
    g_single[n].values.push_back(r.seconds);
  }
}

// Peak resident memory of single-mode runs (the larger of two), and of a
// "--version" run as the program's own baseline.
void BM_SingleModePeakMemory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tavro_bench::TripleFiles& t = triple(n);
  if (g_baseline_kb == 0) g_baseline_kb = run_program(t.dir, {"--version"}, 0, true).peak_kb;
  for (auto _ : state) {
    const tavro_bench::ChildRun r = run_program(t.dir, kSingleArgs, 0, true);
    if (r.status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(r.seconds);
    g_peak_kb[n] = std::max(g_peak_kb[n], r.peak_kb);
  }
  state.counters["peak_MB"] = static_cast<double>(g_peak_kb[n]) / 1024.0;
  state.counters["net_per_8n2"] =
      static_cast<double>(g_peak_kb[n] - g_baseline_kb) * 1024.0 / (8.0 * n * n);
}

void BM_BatchEightEntries(benchmark::State& state) {
  const int threads = state.range(0) == 0 ? all_cores() : static_cast<int>(state.range(0));
  const tavro_bench::TripleFiles& t = triple(kBatchN);
  const std::string list = t.dir + "/batch.txt";
  if (std::FILE* f = std::fopen(list.c_str(), "w")) {
    std::fprintf(f, "1\n%d\n", kBatchEntries);
    for (int k = 0; k < kBatchEntries; ++k) std::fprintf(f, "dimer.log mon1.log mon2.log 1 1\n");
    std::fclose(f);
  }
  for (auto _ : state) {
    const tavro_bench::ChildRun r = run_program(t.dir, {"-batch", "batch.txt"}, threads);
    if (r.status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(r.seconds);
    g_batch[threads].values.push_back(r.seconds);
  }
  state.counters["threads"] = threads;
}

BENCHMARK(BM_ReadInputBytes)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(4 * kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlasFockWork)
    ->Args({1000, 0})
    ->Args({1000, all_cores() / 2})
    ->Args({2000, 0})
    ->Args({2000, all_cores() / 2})
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleModeRun)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleModePeakMemory)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// 0 stands for all cores.
BENCHMARK(BM_BatchEightEntries)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

void print_summary() {
  std::printf("\ntavro_virerudezudevava on synthetic dimers in Gaussian layout\n");
  std::printf("(times: median of %d runs, best in brackets)\n", kRuns);

  const int cores = all_cores();
  std::printf("\nSingle-mode run against reading its input plus the OpenBLAS Fock work\n");
  std::printf("%6s %9s %17s %17s %17s %17s %16s  %s\n", "n", "input MB", "read s", "OpenBLAS all s",
              "OpenBLAS half s", "single run s", "run/(read+BLAS)", "target");
  for (const auto& [n, single] : g_single) {
    const Samples& all = g_blas[n][cores];
    const Samples& half = g_blas[n][cores / 2];
    const double blas = std::min(all.median(), half.values.empty() ? all.median() : half.median());
    const double ratio = single.median() / (g_read[n].median() + blas);
    std::printf(
        "%6d %9.1f %8.3f (%6.3f) %8.3f (%6.3f) %8.3f (%6.3f) %8.3f (%6.3f) %16.2f  <= %.0f %s\n", n,
        static_cast<double>(triple(n).bytes) / 1e6, g_read[n].median(), g_read[n].best(),
        all.median(), all.best(), half.median(), half.best(), single.median(), single.best(), ratio,
        kSingleTarget, verdict(ratio <= kSingleTarget));
  }
  std::printf("(BLAS: the faster of all %d cores and %d threads)\n", cores, cores / 2);

  std::printf("\nPeak resident memory of a single-mode run above the program's own (%.1f MiB)\n",
              static_cast<double>(g_baseline_kb) / 1024.0);
  std::printf("%6s %9s %9s %12s %14s  %s\n", "n", "peak MiB", "net MiB", "8 n^2 MiB", "net / 8 n^2",
              "target");
  for (const auto& [n, peak] : g_peak_kb) {
    if (peak <= 0 || g_baseline_kb <= 0) {
      std::printf("%6d  not measured (the child could not be stopped at its end)\n", n);
      continue;
    }
    const double net_mb = static_cast<double>(peak - g_baseline_kb) / 1024.0;
    const double array_mb = 8.0 * n * n / (1024.0 * 1024.0);
    const double ratio = net_mb / array_mb;
    std::printf("%6d %9.1f %9.1f %12.1f %14.2f  <= %.0f %s\n", n,
                static_cast<double>(peak) / 1024.0, net_mb, array_mb, ratio, kMemoryTarget,
                verdict(ratio <= kMemoryTarget));
  }

  if (g_batch.count(1) && g_batch.count(cores)) {
    const double one = g_batch[1].median(), all = g_batch[cores].median();
    const double speedup = one / all;
    const double target = kSpeedupPerCore * cores;
    std::printf("\nBatch of %d entries at n = %d\n", kBatchEntries, kBatchN);
    std::printf(
        "  1 thread: %.3f s (%.3f)   %d threads: %.3f s (%.3f)   speedup %.2f"
        "   target >= %.1f (%.1f x %d cores) %s\n",
        one, g_batch[1].best(), cores, all, g_batch[cores].best(), speedup, target, kSpeedupPerCore,
        cores, verdict(speedup >= target));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_summary();
  std::error_code ignored;
  std::filesystem::remove_all(scratch_root(), ignored);
  return 0;
}
