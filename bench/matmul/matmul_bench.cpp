// mat_mat_mul_nxn next to OpenBLAS dgemm on the same matrices, at the sizes
// of a dimer Fock matrix: one thread against single-threaded dgemm at
// n = 500, 1000, 2000 (target: at most 1.10 x at 1000 and 2000), and the
// whole OpenMP team against dgemm on as many threads at n = 2000 (target:
// at most 1.15 x).
//
// The dgemm reference runs in a child process of this program, started
// with OPENBLAS_CORETYPE set to MATMUL_BENCH_DGEMM_CORETYPE (SkylakeX when
// unset: the AVX-512 kernel the targets were set against; "auto" lets
// OpenBLAS choose) and OPENBLAS_L2_SIZE removed, since some machines set
// them for their tests and OpenBLAS then runs an older kernel. The child
// reports the kernel OpenBLAS actually took. Child and parent take turns
// (one round: the child times dgemm, then the parent times the product),
// and each figure is the median of the rounds' ratios with the smallest and
// largest in brackets. Each side of a round is the best of a few products.
//
// MATMUL_BENCH_KERNEL=avx2 (or generic) runs the product through that
// register-tile kernel instead of the widest one the processor has: the way
// to pair the AVX2 path with an earlier build on an AVX-512 machine. The
// knob is this benchmark's alone; the program always takes the widest.
#include <omp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "clib/tvutil_algebra.h"
#include "clib/tvutil_algebra_matmul.h"

extern "C" {
// Fortran BLAS (column-major).
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
// OpenBLAS's own; absent with another BLAS.
void openblas_set_num_threads(int) __attribute__((weak));
char* openblas_get_corename(void) __attribute__((weak));
}

namespace {

using Clock = std::chrono::steady_clock;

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

template <typename F>
double best_of(int reps, F f) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    const Clock::time_point start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

int reps_for(int n, int threads) {
  const int r = n <= 500 ? 20 : n <= 1000 ? 5 : 3;
  return threads > 1 ? 3 * r : r;
}

// In the child: "<kernel> <seconds>" for dgemm at n on `threads` threads.
int dgemm_reference(int n, int threads) {
  if (openblas_set_num_threads) openblas_set_num_threads(threads);
  Square a(n, 1), b(n, 2), r(n, 3);
  const double one = 1.0, zero = 0.0;
  const double s = best_of(reps_for(n, threads), [&] {
    // Row-major r = a b is column-major r^T = b^T a^T.
    dgemm_("N", "N", &n, &n, &n, &one, b.store.data(), &n, a.store.data(), &n, &zero, r.store.data(), &n);
  });
  std::printf("%s %.6f\n", openblas_get_corename ? openblas_get_corename() : "not-OpenBLAS", s);
  return 0;
}

// Runs this program as the dgemm reference for n; false when it failed.
bool run_reference(int n, int threads, std::string* kernel, double* seconds) {
  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    // OpenBLAS reads these when it initialises, on loading in the new image.
    const char* core = std::getenv("MATMUL_BENCH_DGEMM_CORETYPE");
    if (!core) core = "SkylakeX";
    if (std::strcmp(core, "auto") == 0)
      unsetenv("OPENBLAS_CORETYPE");
    else
      setenv("OPENBLAS_CORETYPE", core, 1);
    unsetenv("OPENBLAS_L2_SIZE");
    const std::string t = std::to_string(threads);
    setenv("OPENBLAS_NUM_THREADS", t.c_str(), 1);
    const std::string size = std::to_string(n);
    execl("/proc/self/exe", "matmul_bench", "--dgemm-reference", size.c_str(), t.c_str(), nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  char name[128] = {};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text.c_str(), "%127s %lf", name, seconds) != 2)
    return false;
  *kernel = name;
  return true;
}

struct Figure {
  std::vector<double> v;
  double median() const {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s.size() % 2 ? s[s.size() / 2] : 0.5 * (s[s.size() / 2 - 1] + s[s.size() / 2]);
  }
  double low() const { return *std::min_element(v.begin(), v.end()); }
  double high() const { return *std::max_element(v.begin(), v.end()); }
};

// The product under test: the program's own entry, or one kernel by name.
struct Product {
  bool direct = false;
  tvutil_matmul::Kernel kernel = tvutil_matmul::Kernel::generic;
  std::string name = "widest";
  void operator()(const Square& a, const Square& b, Square& r) const {
    if (!direct) {
      mat_mat_mul_nxn(a.rows.data(), b.rows.data(), r.rows.data(), a.n);
      return;
    }
    const bool threaded = omp_get_max_threads() > 1;
    tvutil_matmul::multiply(kernel, threaded, a.rows.data(), b.rows.data(), r.rows.data(), a.n);
  }
};

bool choose_product(Product* p) {
  const char* name = std::getenv("MATMUL_BENCH_KERNEL");
  if (!name || !*name) return true;
  p->direct = true;
  p->name = name;
  if (std::strcmp(name, "avx2") == 0)
    p->kernel = tvutil_matmul::Kernel::avx2_fma;
  else if (std::strcmp(name, "generic") == 0)
    p->kernel = tvutil_matmul::Kernel::generic;
  else if (std::strcmp(name, "avx512") == 0)
    p->kernel = tvutil_matmul::Kernel::avx512;
  else
    return false;
  const std::vector<tvutil_matmul::Kernel> ks = tvutil_matmul::supported_kernels();
  return std::find(ks.begin(), ks.end(), p->kernel) != ks.end();
}

// One line: the median ratio of `threads`-thread product to `threads`-thread
// dgemm over paired rounds, beside its target (none when target <= 0).
bool measure(const Product& product, int n, int threads, double target) {
  Square a(n, 1), b(n, 2), r(n, 3);
  const int rounds = n <= 1000 ? 7 : 5;
  Figure ratio;
  std::string kernel;
  double dgemm_s = 0, product_s = 0;
  const int saved = omp_get_max_threads();
  for (int round = 0; round < rounds; ++round) {
    if (!run_reference(n, threads, &kernel, &dgemm_s)) {
      std::printf("the dgemm reference failed\n");
      return false;
    }
    omp_set_num_threads(threads);
    product_s = best_of(reps_for(n, threads), [&] { product(a, b, r); });
    omp_set_num_threads(saved);
    ratio.v.push_back(product_s / dgemm_s);
  }
  char verdict[64] = "";
  if (target > 0)
    std::snprintf(verdict, sizeof verdict, " target <= %.2f %s", target, ratio.median() <= target ? "met" : "MISSED");
  std::printf("n = %4d, %d thread%s: %.2f [%.2f - %.2f]%s (dgemm %s %.1f ms, product %.1f ms)\n", n, threads,
              threads == 1 ? " " : "s", ratio.median(), ratio.low(), ratio.high(), verdict, kernel.c_str(),
              1e3 * dgemm_s, 1e3 * product_s);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--dgemm-reference") == 0)
    return dgemm_reference(std::atoi(argv[2]), std::atoi(argv[3]));

  Product product;
  if (!choose_product(&product)) {
    std::printf("MATMUL_BENCH_KERNEL: not a kernel this processor runs (generic, avx2, avx512)\n");
    return 1;
  }
  const char* core = std::getenv("MATMUL_BENCH_DGEMM_CORETYPE");
  std::printf("mat_mat_mul_nxn (%s kernel) / dgemm on as many threads (OPENBLAS_CORETYPE %s for dgemm)\n",
              product.name.c_str(), core ? core : "SkylakeX");
  std::printf("median of paired rounds [smallest - largest]\n");
  const int team = omp_get_max_threads();
  for (int n : {500, 1000, 2000})
    if (!measure(product, n, 1, n >= 1000 ? 1.10 : 0)) return 1;
  if (team > 1 && !measure(product, 2000, team, 1.15)) return 1;
  return 0;
}
