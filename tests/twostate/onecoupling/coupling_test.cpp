// The one-electron coupling between two determinants and its report,
// against a brute-force Breit-Pauli evaluation: every MS component of both
// multiplets built as determinant expansions by the spin-lowering
// operator, and each matrix element summed over all permutations of the
// spin orbitals (generalised Slater rules for non-orthogonal orbitals),
// independent of the corresponding orbitals the program uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "determinant_expansion.h"
#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/biorthogonal.h"
#include "twostate/bldsoc.h"
#include "twostate/coupling_case.h"
#include "twostate/coupling_report.h"
#include "twostate/occupations.h"
#include "twostate/one_electron_coupling.h"
#include "twostate_fixture.h"
#include "vantor/ioscr.h"
#include "vantor/math_tables.h"
#include "vantor/records.h"

using twostate::MoMatrix;
using namespace twostate_test;
using Complex = std::complex<double>;

namespace {

constexpr int kN = 6;
constexpr double kFsc = 0.007297352568, kHartcm = 219474.6;

MoMatrix metric() {
  return matrix_of(kN, kN, kN,
                   [](int i, int j) { return i == j ? 1.0 : 0.3 / (1 + std::abs(i - j)) * (i + j) / 12.0; });
}

// Antisymmetric spin-orbit matrices of a size that gives couplings of
// some cm-1, well above the report's four decimals.
MoMatrix spin_orbit(int c) {
  return matrix_of(kN, kN, kN, [c](int i, int j) {
    auto f = [c](int a, int b) { return 20.0 * std::sin(1.1 * c * a + 0.37 * b * b + 0.5 * c); };
    return f(i, j) - f(j, i);
  });
}

double dot(const MoMatrix& s, const double* a, const double* b) {
  double sum = 0;
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j) sum += a[i - 1] * s(i, j) * b[j - 1];
  return sum;
}

// Columns of c made orthonormal in the metric s, in order.
MoMatrix orthonormal(MoMatrix c, const MoMatrix& s) {
  for (int j = 1; j <= kN; ++j) {
    for (int k = 1; k < j; ++k) {
      const double o = dot(s, c.column(k), c.column(j));
      for (int i = 1; i <= kN; ++i) c(i, j) -= o * c(i, k);
    }
    const double norm = std::sqrt(dot(s, c.column(j), c.column(j)));
    for (int i = 1; i <= kN; ++i) c(i, j) /= norm;
  }
  return c;
}

MoMatrix mos_of(int seed) {
  return matrix_of(kN, kN, kN, [seed](int i, int j) {
    return std::sin(1.3 * i + 0.7 * j * seed + seed) + (i == j ? 1.5 : 0.0);
  });
}

// State II for a same-spin pair with `noa` alpha electrons: its MO noa is
// a virtual MO of state I, its other MOs a mixture of the rest of state
// I's MOs, so the occupied alpha overlap has rank noa - 1.
MoMatrix same_spin_partner(const MoMatrix& q, const MoMatrix& s, int noa) {
  MoMatrix mix(kN);
  for (int j = 1; j < kN; ++j)
    for (int k = 1, col = 1; k <= kN; ++k) {
      if (k == noa + 1) continue;
      const double w = std::cos(0.9 * j * col + 0.4 * col) + (col == j ? 2.0 : 0.0);
      for (int i = 1; i <= kN; ++i) mix(i, j) += w * q(i, k);
      ++col;
    }
  for (int i = 1; i <= kN; ++i) mix(i, kN) = q(i, noa + 1);
  mix = orthonormal(mix, s);  // the last column stays q(noa + 1) up to sign
  MoMatrix b(kN);
  for (int j = 1, from = 1; j <= kN; ++j) {
    const int src = j == noa ? kN : from++;
    for (int i = 1; i <= kN; ++i) b(i, j) = mix(i, src);
  }
  return b;
}

// ---- brute force ---------------------------------------------------------

struct Pair {
  double ovl[kN + 1][kN + 1];
  double h[3][kN + 1][kN + 1];
};

Complex det_element(const Pair& p, const Det& d1, const Det& d2) {
  if (d1.size() != d2.size()) return 0.0;
  const std::size_t n = d1.size();
  std::vector<std::size_t> perm(n);
  std::iota(perm.begin(), perm.end(), 0);
  Complex sum = 0;
  do {
    int inversions = 0;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) inversions += perm[i] > perm[j];
    std::vector<double> o(n);
    for (std::size_t l = 0; l < n; ++l) {
      const SpinOrbital a = d1[l], b = d2[perm[l]];
      o[l] = a.second == b.second ? p.ovl[a.first][b.first] : 0.0;
    }
    for (std::size_t k = 0; k < n; ++k) {
      const SpinOrbital a = d1[k], b = d2[perm[k]];
      Complex h = 0;
      for (int c = 0; c < 3; ++c) h += p.h[c][a.first][b.first] * spin_matrix(c, a.second, b.second);
      for (std::size_t l = 0; l < n; ++l)
        if (l != k) h *= o[l];
      sum += (inversions % 2 ? -1.0 : 1.0) * h;
    }
  } while (std::next_permutation(perm.begin(), perm.end()));
  return sum * (kFsc * kFsc / 2 * kHartcm);
}

Complex state_element(const Pair& p, const State& s1, const State& s2) {
  Complex sum = 0;
  for (const auto& [d1, c1] : s1)
    for (const auto& [d2, c2] : s2) sum += c1 * c2 * det_element(p, d1, d2);
  return sum;
}

// ---- the program's chain -------------------------------------------------

struct Case {
  const char* name;
  int nelec, mult1, mult2, isdisc;
  bool lamaj1, lamaj2;
};

struct Row {
  double ms1, ms2;
  Complex one;
};

std::vector<Row> report_rows(const std::string& report) {
  std::vector<Row> rows;
  const std::size_t start = report.find(std::string(94, '-'));
  if (start == std::string::npos) return rows;
  std::istringstream in(report.substr(start));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream w(line);
    double a, b, r, i;
    if (w >> a >> b >> r >> i) rows.push_back({a, b, {r, i}});
  }
  return rows;
}

class Coupling : public ::testing::Test {
 protected:
  Coupling() : s_(metric()) {}

  // Runs occupations, corresponding orbitals, the case and the report in a
  // child process on MOs a (state I) and b (state II), restricted.
  // With `alt` not empty, that text stands in the input file after the
  // geometry and the ALT exchanges run before the corresponding orbitals.
  std::string run(const Case& k, const MoMatrix& a, const MoMatrix& b, const std::string& alt = "") {
    tavro_test::TempDir dir;
    const auto r = tavro_test::run_in_child(
        [&] {
          set_basis({0, 0, 0, 0, 0, 0});
          open_report();
          vantor::mathcon();
          vantor::rmolecule.fsc = kFsc;
          vantor::rmolecule.hartcm = kHartcm;
          MoMatrix s = s_;
          vantor::ioscr(s.data(), kN * kN, "WRITE", "ZERO", 4);
          for (int c = 1; c <= 3; ++c) {
            MoMatrix h = spin_orbit(c);
            vantor::ioscr(h.data(), kN * kN, "WRITE", "ZERO", c);
          }
          vantor::imoleculed.nelec = k.nelec;
          vantor::imolecule.mult1 = k.mult1;
          vantor::imolecule.mult2 = k.mult2;
          vantor::imolecule.isdisc = k.isdisc;
          vantor::lmolecule.lamaj1 = k.lamaj1;
          vantor::lmolecule.lamaj2 = k.lamaj2;
          vantor::lmolecule.ltwo = false;
          vantor::lmolecule.lnob = false;
          twostate::iniocc();
          twostate::reset_determinant_sign();
          const auto& homo = vantor::imolecule.homo;
          MoMatrix ca1 = a, cb1 = a, ca2 = b, cb2 = b;
          vantor::lmolecule.lalt = !alt.empty();
          if (!alt.empty()) {
            tavro_test::write_file("vantor.inp", alt);
            recio::open(1, "vantor.inp", recio::OpenSpec::text(recio::OpenStatus::Old));
            twostate::altmos(ca1, cb1, "FIRST", kN);
            twostate::altmos(ca2, cb2, "SECOND", kN);
          }
          twostate::overfs(ca1, ca2, homo(1), homo(3), kN, 5);
          twostate::overfs(cb1, cb2, homo(2), homo(4), kN, 6);
          twostate::couple_determinants(ca1, cb1, ca2, cb2);
          twostate::apply_determinant_sign();
          twostate::xyzcomp();
          recio::close_all();
        },
        dir.path());
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    return tavro_test::read_file(dir.file("vantor.out"));
  }

  // Every printed row against the brute force up to one common phase, and
  // the squared magnitudes over all MS pairs.
  void check(const Case& k, const MoMatrix& a, const MoMatrix& b) {
    SCOPED_TRACE(k.name);
    const std::vector<Row> rows = report_rows(run(k, a, b));
    ASSERT_FALSE(rows.empty());
    Pair p;
    const MoMatrix h[3] = {spin_orbit(1), spin_orbit(2), spin_orbit(3)};
    for (int i = 1; i <= kN; ++i)
      for (int j = 1; j <= kN; ++j) {
        p.ovl[i][j] = dot(s_, a.column(i), b.column(j));
        for (int c = 0; c < 3; ++c) p.h[c][i][j] = dot(h[c], a.column(i), b.column(j));
      }
    const auto m1 = multiplet((k.nelec + k.mult1 - 1) / 2, (k.nelec - k.mult1 + 1) / 2);
    const auto m2 = multiplet((k.nelec + k.mult2 - 1) / 2, (k.nelec - k.mult2 + 1) / 2);
    const double s1 = (k.mult1 - 1) / 2.0, s2 = (k.mult2 - 1) / 2.0;
    double brute_total = 0, printed_total = 0;
    std::map<std::pair<double, double>, Complex> brute;
    for (std::size_t i = 0; i < m1.size(); ++i)
      for (std::size_t j = 0; j < m2.size(); ++j) {
        // The report prints <I, MS(I)| H |II, MS(II)>, state I the bra.
        const Complex e = state_element(p, m1[i], m2[j]);
        brute[{s1 - double(i), s2 - double(j)}] = e;
        brute_total += std::norm(e);
      }
    ASSERT_GT(brute_total, 1.0);
    // One common phase per case (the operator's imaginary unit and the
    // signs of the determinants), found at the largest element.
    const Row* largest = &rows.front();
    for (const Row& r : rows) {
      printed_total += std::norm(r.one);
      if (std::abs(r.one) > std::abs(largest->one)) largest = &r;
    }
    const Complex phase = largest->one / brute.at({largest->ms1, largest->ms2});
    EXPECT_NEAR(std::abs(phase), 1.0, 1e-5);
    for (const Row& r : rows) {
      const Complex e = phase * brute.at({r.ms1, r.ms2});
      EXPECT_NEAR(r.one.real(), e.real(), 2e-4) << r.ms1 << " " << r.ms2;
      EXPECT_NEAR(r.one.imag(), e.imag(), 2e-4) << r.ms1 << " " << r.ms2;
    }
    EXPECT_NEAR(printed_total, brute_total, 1e-3 * std::sqrt(brute_total));
  }

  MoMatrix s_;
};

}  // namespace

TEST_F(Coupling, SameSpinPairsMatchTheBruteForce) {
  const MoMatrix q = orthonormal(mos_of(1), s_);
  for (const Case& k : {Case{"doublet pair", 3, 2, 2, 0, true, true}, Case{"triplet pair", 4, 3, 3, 0, true, true}}) {
    const int noa = (k.nelec + k.mult1 - 1) / 2;
    check(k, q, same_spin_partner(q, s_, noa));
  }
}

TEST_F(Coupling, SpinFlipPairsMatchTheBruteForce) {
  const MoMatrix a = orthonormal(mos_of(1), s_), b = orthonormal(mos_of(2), s_);
  for (const Case& k : {Case{"singlet-triplet", 4, 1, 3, 2, true, true},
                        Case{"doublet-quartet", 3, 2, 4, 2, true, true},
                        Case{"triplet-quintet", 4, 3, 5, 2, true, true}})
    check(k, a, b);
}

TEST_F(Coupling, AltExchangesEqualAFileWithTheColumnsExchanged) {
  const Case k{"singlet-triplet", 4, 1, 3, 2, true, true};
  const MoMatrix a = orthonormal(mos_of(1), s_), b = orthonormal(mos_of(2), s_);
  // State I: no pairs, its count and ignored records still read. State II:
  // (3, 5) then (5, 6) in both spin sets, as a file would give them.
  const std::string alt = "0 0\nignored\n2 2\n3 5\n5 6\nignored\n3 5\n5 6\nignored\n";
  MoMatrix swapped = b;
  for (auto [i, j] : {std::pair<int, int>{3, 5}, {5, 6}})
    for (int mu = 1; mu <= kN; ++mu) std::swap(swapped(mu, i), swapped(mu, j));
  const std::string with_alt = run(k, a, b, alt);
  const std::string with_file = run(k, a, swapped);
  const auto block = [](const std::string& rep) { return rep.substr(rep.find(" SPIN DISCOINCIDENCE")); };
  EXPECT_EQ(block(with_alt), block(with_file));
  EXPECT_NE(block(with_file), block(run(k, a, b)));
  EXPECT_EQ(with_alt.find("FIRST STATE ALPHA MOs ALTERED:"), std::string::npos);
  EXPECT_NE(with_alt.find(" SECOND STATE ALPHA MOs ALTERED:"), std::string::npos);
  EXPECT_NE(with_alt.find(" SECOND STATE BETA MOs ALTERED:"), std::string::npos);
  check(k, a, swapped);
}
