// The Fock build against its defining identity F C = S C diag(E), and the
// work it runs beside the inverse: once, only after a successful
// factorisation, wherever the build runs.
#include "fock_matrix.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "run_failure.h"

namespace {

struct Case {
  int n;
  std::vector<double> S, C, E;  // row-major
};

// A symmetric, diagonally dominant S; a well-conditioned C; distinct E.
Case make_case(int n) {
  Case c{n, std::vector<double>(static_cast<size_t>(n) * n), std::vector<double>(static_cast<size_t>(n) * n),
         std::vector<double>(static_cast<size_t>(n))};
  std::uint64_t state = 99u + static_cast<std::uint64_t>(n);
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
  };
  for (int i = 0; i < n; ++i) {
    c.E[static_cast<size_t>(i)] = -1.0 + 2.0 * i / n;
    for (int j = 0; j < n; ++j) {
      c.C[static_cast<size_t>(i) * n + j] = next() + (i == j ? 2.0 : 0.0);
      if (j <= i) {
        const double s = i == j ? 1.0 : 0.2 * next() / n;
        c.S[static_cast<size_t>(i) * n + j] = c.S[static_cast<size_t>(j) * n + i] = s;
      }
    }
  }
  return c;
}

// Largest |(F C - S C diag(E))(i, j)|, F in place of C after the build,
// over every column of every few rows (the rows meet every block).
double identity_error(const Case& c, const std::vector<double>& F) {
  const int n = c.n;
  double worst = 0.0;
  for (int i = 0; i < n; i += 1 + n / 64)
    for (int j = 0; j < n; ++j) {
      double fc = 0.0, sc = 0.0;
      for (int k = 0; k < n; ++k) {
        fc += F[static_cast<size_t>(i) * n + k] * c.C[static_cast<size_t>(k) * n + j];
        sc += c.S[static_cast<size_t>(i) * n + k] * c.C[static_cast<size_t>(k) * n + j];
      }
      worst = std::fmax(worst, std::fabs(fc - sc * c.E[static_cast<size_t>(j)]));
    }
  return worst;
}

}  // namespace

TEST(VvFockMatrix, SatisfiesItsIdentityAndRunsTheWorkBesideOnce) {
  // Below and from the order where the inverse is threaded; on the main
  // thread and inside a parallel region, as in a batch.
  for (int n : {5, 300, 800}) {
    for (bool in_region : {false, true}) {
      Case c = make_case(n);
      std::vector<double> F = c.C, S = c.S;
      std::atomic<int> calls{0};
      auto build = [&] { vv::build_fock_matrix(n, S.data(), F.data(), c.E.data(), [&calls] { ++calls; }); };
      if (in_region) {
#pragma omp parallel num_threads(2)
#pragma omp single
        build();
      } else {
        build();
      }
      EXPECT_EQ(calls.load(), 1) << "n = " << n << (in_region ? " in a region" : "");
      EXPECT_EQ(S, c.S) << "S is only read";
      EXPECT_LT(identity_error(c, F), 1e-10) << "n = " << n;
    }
  }
}

TEST(VvFockMatrix, SingularCoefficientsFailBeforeTheWorkBeside) {
  for (int n : {4, 300}) {
    Case c = make_case(n);
    for (int i = 0; i < n; ++i) c.C[static_cast<size_t>(i) * n + 1] = 0.0;  // MO 2 all zero
    bool ran = false;
    try {
      vv::build_fock_matrix(n, c.S.data(), c.C.data(), c.E.data(), [&ran] { ran = true; });
      ADD_FAILURE() << "accepted, n = " << n;
    } catch (const vv::RunFailure& f) {
      EXPECT_EQ(f.message(), "Matrix is numerically singular!\n");
    }
    EXPECT_FALSE(ran) << "n = " << n;
  }
}
