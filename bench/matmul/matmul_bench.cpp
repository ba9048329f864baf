// mat_mat_mul_nxn on one thread next to single-threaded OpenBLAS dgemm on
// the same matrices, at the sizes of a dimer Fock matrix. Target: at most
// 1.2 x dgemm at n = 1000 and 2000.
//
// The dgemm reference runs in a child process of this program with
// OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE removed from its environment: some
// machines set them, and OpenBLAS then runs an older, slower kernel; the
// ratio is against the processor's best one. Child and parent take turns
// (one round: the child times dgemm, then the parent times the product),
// and each figure is the median of the rounds' ratios with the smallest and
// largest in brackets. Each side of a round is the best of a few products.
// The threaded figure (for information) runs with the wait policy bench/run
// sets, as the README tells users to.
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

int reps_for(int n) { return n <= 500 ? 20 : n <= 1000 ? 5 : 2; }

// In the child: "<kernel> <seconds>" for single-threaded dgemm at n.
int dgemm_reference(int n) {
  if (openblas_set_num_threads) openblas_set_num_threads(1);
  Square a(n, 1), b(n, 2), r(n, 3);
  const double one = 1.0, zero = 0.0;
  const double s = best_of(reps_for(n), [&] {
    // Row-major r = a b is column-major r^T = b^T a^T.
    dgemm_("N", "N", &n, &n, &n, &one, b.store.data(), &n, a.store.data(), &n, &zero, r.store.data(), &n);
  });
  std::printf("%s %.6f\n", openblas_get_corename ? openblas_get_corename() : "not-OpenBLAS", s);
  return 0;
}

// Runs this program as the dgemm reference for n; false when it failed.
bool run_reference(int n, std::string* kernel, double* seconds) {
  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    unsetenv("OPENBLAS_CORETYPE");
    unsetenv("OPENBLAS_L2_SIZE");
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    const std::string size = std::to_string(n);
    execl("/proc/self/exe", "matmul_bench", "--dgemm-reference", size.c_str(), nullptr);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--dgemm-reference") == 0) return dgemm_reference(std::atoi(argv[2]));

  const char* coretype = std::getenv("OPENBLAS_CORETYPE");
  std::printf("mat_mat_mul_nxn / single-threaded dgemm (OpenBLAS with OPENBLAS_CORETYPE and\n"
              "OPENBLAS_L2_SIZE unset; this environment: OPENBLAS_CORETYPE %s, kernel %s)\n",
              coretype ? coretype : "unset", openblas_get_corename ? openblas_get_corename() : "not OpenBLAS");
  std::printf("median of paired rounds [smallest - largest]\n");
  for (int n : {500, 1000, 2000}) {
    Square a(n, 1), b(n, 2), r(n, 3);
    const int rounds = n <= 1000 ? 7 : 5;
    Figure one, threaded;
    std::string kernel;
    double dgemm_s = 0, one_s = 0;
    for (int round = 0; round < rounds; ++round) {
      if (!run_reference(n, &kernel, &dgemm_s)) {
        std::printf("the dgemm reference failed\n");
        return 1;
      }
      const int saved = omp_get_max_threads();
      omp_set_num_threads(1);
      one_s = best_of(reps_for(n), [&] { mat_mat_mul_nxn(a.rows.data(), b.rows.data(), r.rows.data(), n); });
      omp_set_num_threads(saved);
      const double many_s =
          best_of(reps_for(n), [&] { mat_mat_mul_nxn(a.rows.data(), b.rows.data(), r.rows.data(), n); });
      one.v.push_back(one_s / dgemm_s);
      threaded.v.push_back(many_s / dgemm_s);
    }
    const bool targeted = n >= 1000;
    char line[400];
    std::snprintf(line, sizeof line,
                  "n = %4d: 1 thread %.2f [%.2f - %.2f]%s; %d threads %.2f [%.2f - %.2f] "
                  "(dgemm %s %.1f ms, product %.1f ms)",
                  n, one.median(), one.low(), one.high(),
                  targeted ? (one.median() <= 1.2 ? " target <= 1.2 met" : " target <= 1.2 MISSED") : "",
                  omp_get_max_threads(), threaded.median(), threaded.low(), threaded.high(), kernel.c_str(),
                  1e3 * dgemm_s, 1e3 * one_s);
    std::printf("%s\n", line);
    std::fflush(stdout);
  }
  return 0;
}
