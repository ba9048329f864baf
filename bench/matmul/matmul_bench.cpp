// mat_mat_mul_nxn next to BLAS dgemm on the same matrices, at the sizes of a
// dimer Fock matrix. After the timings it prints, per size, how many times
// slower than single-threaded dgemm the product is.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "clib/tvutil_algebra.h"

extern "C" {
// Fortran BLAS (column-major).
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
// OpenBLAS's thread control; absent with another BLAS.
void openblas_set_num_threads(int) __attribute__((weak));
}

namespace {

struct Square {
  int n;
  std::vector<double> store;
  std::vector<double*> rows;
  Square(int size, unsigned seed) : n(size), store(static_cast<std::size_t>(size) * size), rows(size) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (double& x : store) x = dist(gen);
    for (int i = 0; i < n; ++i) rows[i] = store.data() + static_cast<std::size_t>(i) * n;
  }
};

struct Operands {
  Square a, b, r;
  explicit Operands(int n) : a(n, 1), b(n, 2), r(n, 3) {}
};

Operands& operands(int n) {
  static std::map<int, Operands> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, Operands(n)).first;
  return it->second;
}

void set_blas_threads(int t) {
  if (openblas_set_num_threads) openblas_set_num_threads(t);
}

void BM_mat_mat_mul_nxn_1thread(benchmark::State& state) {
  Operands& o = operands(static_cast<int>(state.range(0)));
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  for (auto _ : state) {
    mat_mat_mul_nxn(o.a.rows.data(), o.b.rows.data(), o.r.rows.data(), o.a.n);
    benchmark::ClobberMemory();
  }
  omp_set_num_threads(saved);
}

void BM_mat_mat_mul_nxn_threads(benchmark::State& state) {
  Operands& o = operands(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    mat_mat_mul_nxn(o.a.rows.data(), o.b.rows.data(), o.r.rows.data(), o.a.n);
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = omp_get_max_threads();
}

void BM_dgemm_1thread(benchmark::State& state) {
  Operands& o = operands(static_cast<int>(state.range(0)));
  set_blas_threads(1);
  const int n = o.a.n;
  const double one = 1.0, zero = 0.0;
  for (auto _ : state) {
    // Row-major r = a b is column-major r^T = b^T a^T.
    dgemm_("N", "N", &n, &n, &n, &one, o.b.store.data(), &n, o.a.store.data(), &n, &zero, o.r.store.data(), &n);
    benchmark::ClobberMemory();
  }
}

// The plain triple loop, for scale.
void BM_naive_loop(benchmark::State& state) {
  Operands& o = operands(static_cast<int>(state.range(0)));
  const int n = o.a.n;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int k = 0; k < n; ++k) s += o.a.rows[i][k] * o.b.rows[k][j];
        o.r.rows[i][j] = s;
      }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_mat_mat_mul_nxn_1thread)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mat_mat_mul_nxn_threads)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dgemm_1thread)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_naive_loop)->Arg(500)->Unit(benchmark::kMillisecond);

// Console output as usual, and the mean time per iteration of every run kept.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        seconds_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    std::printf("\nTime ratio to single-threaded dgemm (lower is better):\n");
    for (int n : {500, 1000, 2000}) {
      const std::string sn = "/" + std::to_string(n);
      const double blas = lookup("BM_dgemm_1thread" + sn);
      if (blas <= 0.0) continue;
      const double one = lookup("BM_mat_mat_mul_nxn_1thread" + sn);
      const double many = lookup("BM_mat_mat_mul_nxn_threads" + sn);
      const double naive = lookup("BM_naive_loop" + sn);
      std::printf("  n = %4d: mat_mat_mul_nxn 1 thread %.2fx", n, one / blas);
      if (many > 0.0) std::printf(", %d threads %.2fx", omp_get_max_threads(), many / blas);
      if (naive > 0.0) std::printf(", naive loop %.1fx", naive / blas);
      std::printf("\n");
    }
  }

 private:
  double lookup(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? -1.0 : it->second;
  }
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
