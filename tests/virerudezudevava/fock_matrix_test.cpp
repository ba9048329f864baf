// The Fock build against its defining identity F C = S C diag(E), with the
// same bits on the team as on the one thread of a batch entry.
#include "fock_matrix.h"

#include <gtest/gtest.h>
#include <omp.h>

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

// F of the case, built on the team or inside a parallel region of `threads`
// threads, as a batch entry builds it.
std::vector<double> fock_of(const Case& c, bool in_region, int threads = 2) {
  std::vector<double> F = c.C, S = c.S;
  if (in_region) {
#pragma omp parallel num_threads(threads)
#pragma omp single
    vv::build_fock_matrix(c.n, S.data(), F.data(), c.E.data());
  } else {
    vv::build_fock_matrix(c.n, S.data(), F.data(), c.E.data());
  }
  EXPECT_EQ(S, c.S) << "S is only read";
  return F;
}

TEST(VvFockMatrix, SatisfiesItsIdentity) {
  // Below and from the order where the inverse is threaded; on the team and
  // inside a parallel region.
  for (int n : {5, 300, 800}) {
    const Case c = make_case(n);
    for (bool in_region : {false, true})
      EXPECT_LT(identity_error(c, fock_of(c, in_region)), 1e-10) << "n = " << n << (in_region ? " in a region" : "");
  }
}

TEST(VvFockMatrix, SameBitsOnTheTeamAndInsideARegion) {
  // 800: the products, the scaling and the inversion all shared out on the
  // team; inside a region of four threads every part runs on one.
  const Case c = make_case(800);
  const std::vector<double> on_team = fock_of(c, false);
  EXPECT_EQ(fock_of(c, true, 4), on_team);
  const int saved = omp_get_max_threads();
  omp_set_num_threads(3);
  EXPECT_EQ(fock_of(c, false), on_team) << "a team of three";
  omp_set_num_threads(saved);
}

TEST(VvFockMatrix, SingularCoefficientsFail) {
  for (int n : {4, 300}) {
    Case c = make_case(n);
    for (int i = 0; i < n; ++i) c.C[static_cast<size_t>(i) * n + 1] = 0.0;  // MO 2 all zero
    try {
      vv::build_fock_matrix(n, c.S.data(), c.C.data(), c.E.data());
      ADD_FAILURE() << "accepted, n = " << n;
    } catch (const vv::RunFailure& f) {
      EXPECT_EQ(f.message(), "Matrix is numerically singular!\n");
    }
  }
}
