// The matrix class, its formatters and the small-matrix algebra called from
// several threads at once, as batch mode does: every thread must get what a
// lone caller gets (no shared state between calls).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clib/matrix.h"
#include "clib/tvutil_algebra.h"

using clib::Matrix;

namespace {

// One run's results, held by value so that they outlive the thread that made them.
struct Outcome {
  std::string printed;
  std::vector<std::string> texts;
  std::vector<int> matches;
  std::vector<double> product;
  double eigen[3];
  std::vector<double> big_product;
};

// A fixed workload whose every step depends on `seed`.
Outcome work(int seed) {
  Outcome o;
  Matrix a(4, 3), b(3, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) {
      a.set_elem(seed + i * 0.1234567 - j * 7.654321, i, j);
      b.set_elem(seed * 0.5 - i * 1.0000001 + j, j, i);
    }
  Matrix p = a * b;
  Matrix q = clib::Matrix_concatenate_rows(p, clib::Matrix_copy(p));
  q.move_row(1, 8);
  // Matched while q still has p's four columns; the printed text comes from q after set_cols.
  o.matches = q.matchRow(p, 4);
  q.set_cols(5);
  std::ostringstream os;
  os << q;
  o.printed = os.str();
  for (int i = 1; i <= p.get_rows(); ++i)
    for (int j = 1; j <= p.get_cols(); ++j) {
      o.product.push_back(p.get_elem(i, j));
      // i + j runs from 2 to 8, so the second argument takes 2 to 7, and 0 at i = j = 4.
      o.texts.push_back(clib::double_tos(p.get_elem(i, j) / 3.0, (i + j) % 8));
    }

  // Symmetric for every seed, as the Jacobi method needs: seed 7 puts -1.75 in both places.
  double s[3][3] = {{2.0 + seed, 1, 0.5}, {1, 3, -0.25 * seed}, {0.5, -0.25 * seed, 1}};
  double v[3][3];
  int nrot = 0;
  jacobi_nr(s, 3, o.eigen, v, nrot);

  const int n = 64;
  std::vector<double> x(n * n), y(n * n), z(n * n);
  // Row pointers into the flat vectors, which must not be resized while these are in use.
  std::vector<double*> xr(n), yr(n), zr(n);
  for (int i = 0; i < n; ++i) {
    xr[i] = &x[i * n];
    yr[i] = &y[i * n];
    zr[i] = &z[i * n];
    for (int j = 0; j < n; ++j) {
      x[i * n + j] = (i + 1) * 0.01 + j * seed * 1e-3;
      y[i * n + j] = (j + 1) * 0.02 - i * 1e-3;
    }
  }
  mat_mat_mul_nxn(xr.data(), yr.data(), zr.data(), n);
  o.big_product = z;
  return o;
}

// Doubles are compared exactly, with no tolerance: the same seed must repeat the same rounding.
void expect_same(const Outcome& got, const Outcome& want, int seed) {
  EXPECT_EQ(got.printed, want.printed) << seed;
  EXPECT_EQ(got.texts, want.texts) << seed;
  EXPECT_EQ(got.matches, want.matches) << seed;
  EXPECT_EQ(got.product, want.product) << seed;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got.eigen[i], want.eigen[i]) << seed;
  EXPECT_EQ(got.big_product, want.big_product) << seed;
}

}  // namespace

TEST(MatrixThreads, ConcurrentCallersGetTheirOwnResults) {
  const int kThreads = 8, kRounds = 20;
  std::vector<Outcome> expected;
  // Computed before any thread starts, so these are a lone caller's results.
  for (int t = 0; t < kThreads; ++t) expected.push_back(work(t));

  // Sized up front: each thread appends only to its own got[t], so no lock is needed.
  std::vector<std::vector<Outcome>> got(kThreads);
  std::vector<std::thread> pool;
  for (int t = 0; t < kThreads; ++t)
    pool.emplace_back([t, &got] {
      for (int r = 0; r < kRounds; ++r) got[t].push_back(work(t));
    });
  // Joined before got is read; destroying a joinable std::thread would end the process.
  for (auto& th : pool) th.join();

  for (int t = 0; t < kThreads; ++t)
    for (const Outcome& o : got[t]) expect_same(o, expected[t], t);
}
