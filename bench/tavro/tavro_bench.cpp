// Speed and memory of tavro_virerudezudevava on synthetic dimers in Gaussian
// layout (n = 1000 and 2000), printed against what the same run cannot do
// without: reading its input bytes from the page cache, and the BLAS/LAPACK
// work of the Fock build (two n x n products, one LU inversion).
//
// Figures at the end:
//  - single-mode run time / (read time + BLAS time)         target <= 3
//  - peak resident memory above the process baseline / 8 n^2 target <= 8
//  - batch of 8 entries: time on 1 thread / time on all cores, target >= 0.7 x cores
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "synthetic_dimer.h"

extern "C" {
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBatchN = 1000;
constexpr int kBatchEntries = 8;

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

// Per n, the mean seconds of each measurement and the peak memory.
struct Figures {
  double read = 0, blas = 0, single = 0;
  long peak_kb = 0;
};
std::map<int, Figures> g_figures;
std::map<int, double> g_batch_seconds;  // by thread count
long g_baseline_kb = 0;

struct ChildRun {
  double seconds = 0;
  long peak_kb = 0;
  int status = -1;
};

// Runs the program in `dir` with its output discarded; `threads` > 0 sets
// OMP_NUM_THREADS for it.
ChildRun run_program(const std::string& dir, const std::vector<std::string>& args,
                     int threads = 0) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    if (threads > 0) setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TAVRO_EXE));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TAVRO_EXE, argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  ChildRun r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peak_kb = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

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
  double total = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(read_all(t));
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    total += s;
  }
  g_figures[n].read = total / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(t.bytes) * state.iterations());
}

// Two n x n products and one LU inversion with the BLAS library's own threads.
void BM_BlasFockWork(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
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
  double total = 0;
  for (auto _ : state) {
    lu = a;
    const Clock::time_point start = Clock::now();
    dgemm_("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n);
    dgetrf_(&n, &n, lu.data(), &n, pivots.data(), &info);
    dgetri_(&n, lu.data(), &n, pivots.data(), work.data(), &lwork, &info);
    dgemm_("N", "N", &n, &n, &n, &one, c.data(), &n, lu.data(), &n, &zero, b.data(), &n);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(s);
    total += s;
  }
  g_figures[n].blas = total / static_cast<double>(state.iterations());
}

void BM_SingleModeRun(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tavro_bench::TripleFiles& t = triple(n);
  if (g_baseline_kb == 0) g_baseline_kb = run_program(t.dir, {"--version"}).peak_kb;
  double total = 0;
  long peak = 0;
  for (auto _ : state) {
    const ChildRun r = run_program(t.dir, {"-inp", "dimer.log", "mon1.log", "mon2.log"});
    if (r.status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(r.seconds);
    total += r.seconds;
    if (r.peak_kb > peak) peak = r.peak_kb;
  }
  g_figures[n].single = total / static_cast<double>(state.iterations());
  g_figures[n].peak_kb = peak;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["net_peak_per_8n2"] =
      static_cast<double>(peak - g_baseline_kb) * 1024.0 / (8.0 * n * n);
}

int all_cores() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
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
  double total = 0;
  for (auto _ : state) {
    const ChildRun r = run_program(t.dir, {"-batch", "batch.txt"}, threads);
    if (r.status != 0) state.SkipWithError("the program failed");
    state.SetIterationTime(r.seconds);
    total += r.seconds;
  }
  g_batch_seconds[threads] = total / static_cast<double>(state.iterations());
  state.counters["threads"] = threads;
}

BENCHMARK(BM_ReadInputBytes)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlasFockWork)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleModeRun)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
// 0 stands for all cores.
BENCHMARK(BM_BatchEightEntries)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void print_summary() {
  std::printf("\ntavro_virerudezudevava, synthetic dimers in Gaussian layout\n");
  std::printf("%6s %10s %10s %10s %12s %10s %12s\n", "n", "read s", "BLAS s", "single s",
              "single/ref", "peak MB", "net/8n^2");
  for (const auto& [n, f] : g_figures) {
    if (f.single == 0) continue;
    const double net = static_cast<double>(f.peak_kb - g_baseline_kb) * 1024.0 / (8.0 * n * n);
    std::printf("%6d %10.3f %10.3f %10.3f %12.2f %10.1f %12.2f\n", n, f.read, f.blas, f.single,
                f.single / (f.read + f.blas), static_cast<double>(f.peak_kb) / 1024.0, net);
  }
  std::printf("targets: single/ref <= 3 (ref = read + BLAS), net/8n^2 <= 8 (baseline %.1f MB)\n",
              static_cast<double>(g_baseline_kb) / 1024.0);
  const int cores = all_cores();
  if (g_batch_seconds.count(1) && g_batch_seconds.count(cores)) {
    const double speedup = g_batch_seconds[1] / g_batch_seconds[cores];
    std::printf(
        "batch of %d entries at n = %d: %.3f s on 1 thread, %.3f s on %d cores, speedup "
        "%.2f (target >= %.1f)\n",
        kBatchEntries, kBatchN, g_batch_seconds[1], g_batch_seconds[cores], cores, speedup,
        0.7 * cores);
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
