// One thread's worth of dense work for measuring what the machine gives
// several independent jobs at once: `dgemm_probe n reps` multiplies two
// n x n matrices `reps` times with OpenBLAS (the parent runs it with
// OPENBLAS_NUM_THREADS=1) and exits.
#include <cstdlib>
#include <vector>

extern "C" void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                       const double* alpha, const double* a, const int* lda, const double* b,
                       const int* ldb, const double* beta, double* c, const int* ldc);

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int n = std::atoi(argv[1]);
  const int reps = std::atoi(argv[2]);
  if (n < 1 || reps < 1) return 2;
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  std::vector<double> a(nn), b(nn), c(nn);
  for (size_t i = 0; i < nn; ++i) {
    a[i] = static_cast<double>(i % 97) / 97.0;
    b[i] = static_cast<double>(i % 89) / 89.0;
  }
  const double one = 1.0, zero = 0.0;
  for (int r = 0; r < reps; ++r)
    dgemm_("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n);
  return c[nn / 2] > 0 ? 0 : 1;
}
