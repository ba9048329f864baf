// The Fock build's products and inversion called inside a team, as batch
// entries run: the free threads of the team take blocks of the running
// calls. Whichever thread runs which block, every result must be bitwise
// that of one thread alone.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "clib/team_tasks.h"
#include "clib/tvutil_algebra.h"
#include "lu_inverse.h"

namespace {

std::vector<double> random_values(int n, std::uint64_t seed) {
  std::vector<double> v(static_cast<size_t>(n) * n);
  std::uint64_t state = seed;
  for (double& x : v) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    x = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
  }
  return v;
}

std::vector<double*> rows_of(std::vector<double>& m, int n) {
  std::vector<double*> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = m.data() + static_cast<size_t>(i) * n;
  return rows;
}

std::vector<double> product(std::vector<double> a, std::vector<double> b, int n) {
  std::vector<double> r(a.size());
  std::vector<double*> ar = rows_of(a, n), br = rows_of(b, n), rr = rows_of(r, n);
  mat_mat_mul_nxn(ar.data(), br.data(), rr.data(), n);
  return r;
}

// Column-major, diagonally dominant after a row shift, so that pivoting
// interchanges rows at every step.
std::vector<double> inverse(const std::vector<double>& a, int n) {
  std::vector<double> lu = a, inv(a.size());
  for (int c = 0; c < n; ++c) lu[static_cast<size_t>(c) * n + static_cast<size_t>((c + 1) % n)] += 4.0 * n;
  std::vector<int> pivots(static_cast<size_t>(n));
  EXPECT_TRUE(vv::lu_factorise(n, lu.data(), pivots.data(), 1));
  vv::lu_inverse(n, lu.data(), pivots.data(), inv.data(), 1);
  return inv;
}

struct Case {
  int n;
  std::vector<double> a, b, want_product, want_inverse;
};

// The references outside any parallel region, on one thread.
Case make_case(int n, std::uint64_t seed) {
  Case c{n, random_values(n, seed), random_values(n, seed + 1), {}, {}};
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  c.want_product = product(c.a, c.b, n);
  c.want_inverse = inverse(c.a, n);
  omp_set_num_threads(saved);
  return c;
}

}  // namespace

TEST(TeamHelp, OneCallWithTheRestOfTheTeamFree) {
  // 800: the inversion too shares its blocks from 768 on.
  const Case c = make_case(800, 7);
  std::vector<double> got_product, got_inverse;
#pragma omp parallel num_threads(4)
#pragma omp single
  {
    got_product = product(c.a, c.b, c.n);
    got_inverse = inverse(c.a, c.n);
  }
  EXPECT_EQ(got_product, c.want_product);
  EXPECT_EQ(got_inverse, c.want_inverse);
}

TEST(TeamHelp, MoreCallsThanThreadsAsTasks) {
  // Threads busy with calls of their own meet the blocks of the others'
  // once they are done: sizes on both sides of the inversion's threshold.
  std::vector<Case> cases;
  for (int i = 0; i < 4; ++i) cases.push_back(make_case(i % 2 ? 780 : 300, 100 + i));
  std::vector<std::vector<double>> products(cases.size()), inverses(cases.size());
#pragma omp parallel num_threads(3)
#pragma omp single nowait
  for (size_t i = 0; i < cases.size(); ++i) {
#pragma omp task firstprivate(i) default(shared)
    {
      products[i] = product(cases[i].a, cases[i].b, cases[i].n);
      inverses[i] = inverse(cases[i].a, cases[i].n);
    }
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(products[i], cases[i].want_product) << "call " << i;
    EXPECT_EQ(inverses[i], cases[i].want_inverse) << "call " << i;
  }
}

TEST(TeamHelp, AFailingBlockIsRethrownToTheCaller) {
  // Blocks 3 and 6 fail: every block still runs, and the caller sees the
  // failure of the first one in block order, not an ended process.
  std::atomic<int> ran{0};
  std::string caught;
#pragma omp parallel num_threads(4)
#pragma omp single
  try {
    clib::offer_blocks_to_team(8, [&](int b) {
      ++ran;
      if (b == 3 || b == 6) throw std::runtime_error("block " + std::to_string(b));
    });
  } catch (const std::runtime_error& e) {
    caught = e.what();
  }
  EXPECT_EQ(ran.load(), 8);
  EXPECT_EQ(caught, "block 3");
}
