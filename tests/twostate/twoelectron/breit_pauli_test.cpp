// The coupling of two determinants on a small s, p molecule, one- and
// two-electron columns of the report, against a brute-force Breit-Pauli
// evaluation: every MS component of both multiplets as a determinant
// expansion, each matrix element summed over all permutations of the spin
// orbitals (generalised Slater rules for non-orthogonal orbitals) with the
// one-electron integrals of the run and the two-electron integrals over
// every ordered AO quadruple, independent of the corresponding orbitals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "basis_fixture.h"
#include "determinant_expansion.h"
#include "recio/recio.h"
#include "temp_dir.h"
#include "twostate/biorthogonal.h"
#include "twostate/bldsoc.h"
#include "twostate/coupling_case.h"
#include "twostate/coupling_report.h"
#include "twostate/occupations.h"
#include "twostate_fixture.h"
#include "two_electron_tensor.h"
#include "vantor/ioscr.h"
#include "vantor/overlap_integrals.h"
#include "vantor/records.h"
#include "vantor/spin_orbit_integrals.h"

using twostate::MoMatrix;
using namespace twostate_test;
using Complex = std::complex<double>;

namespace {

constexpr int kMo = 4;  // MOs the determinants use

// s and p shells on three atoms, small enough for the quadruple sum.
vantor_test::FixtureMolecule molecule() {
  vantor_test::FixtureMolecule m;
  m.coord = {{0.10, -0.20, 0.30}, {1.45, 0.85, 0.40}, {-0.95, 1.10, -0.60}};
  m.qsoc = {3.0, 5.0, 2.0};
  m.shells = {
      {1, 0, {1.1}, {1.0}}, {1, 1, {0.8}, {1.0}}, {2, 0, {0.9}, {1.0}}, {2, 1, {0.6}, {1.0}}, {3, 0, {0.7}, {1.0}},
  };
  return m;
}

double dot(const std::vector<double>& s, int n, const double* a, const double* b) {
  double sum = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) sum += a[i] * s[std::size_t(j) * n + i] * b[j];
  return sum;
}

// Columns made orthonormal in the metric s, in order.
MoMatrix orthonormal(MoMatrix c, const std::vector<double>& s, int n) {
  for (int j = 1; j <= n; ++j) {
    for (int k = 1; k < j; ++k) {
      const double o = dot(s, n, c.column(k), c.column(j));
      for (int i = 1; i <= n; ++i) c(i, j) -= o * c(i, k);
    }
    const double norm = std::sqrt(dot(s, n, c.column(j), c.column(j)));
    for (int i = 1; i <= n; ++i) c(i, j) /= norm;
  }
  return c;
}

MoMatrix orthonormal_mos(int seed, const std::vector<double>& s, int n) {
  return orthonormal(matrix_of(n, n, n,
                               [seed](int i, int j) {
                                 return std::sin(1.3 * i + 0.7 * j * seed + seed) + (i == j ? 1.5 : 0.0);
                               }),
                     s, n);
}

// State II for a same-spin pair with `noa` alpha electrons: its MO noa is
// a virtual MO of state I, its other MOs a mixture of the rest of state
// I's MOs, so the occupied alpha overlap has rank noa - 1.
MoMatrix same_spin_partner(const MoMatrix& q, const std::vector<double>& s, int n, int noa) {
  MoMatrix mix(n);
  for (int j = 1; j < n; ++j)
    for (int k = 1, col = 1; k <= n; ++k) {
      if (k == noa + 1) continue;
      const double w = std::cos(0.9 * j * col + 0.4 * col) + (col == j ? 2.0 : 0.0);
      for (int i = 1; i <= n; ++i) mix(i, j) += w * q(i, k);
      ++col;
    }
  for (int i = 1; i <= n; ++i) mix(i, n) = q(i, noa + 1);
  mix = orthonormal(mix, s, n);  // the last column stays q(noa + 1) up to sign
  MoMatrix b(n);
  for (int j = 1, from = 1; j <= n; ++j) {
    const int src = j == noa ? n : from++;
    for (int i = 1; i <= n; ++i) b(i, j) = mix(i, src);
  }
  return b;
}

// MO integrals between state I (bra) and state II (ket), MOs from 1.
struct MoIntegrals {
  double ovl[kMo + 1][kMo + 1] = {};
  double h[3][kMo + 1][kMo + 1] = {};
  // g[c][p][q][r][s] = <p r | g_c(1, 2) | q s>, electron 1 p -> q, 2 r -> s
  std::vector<double> g = std::vector<double>(std::size_t(3) * kMo * kMo * kMo * kMo);
  double& two(int c, int p, int q, int r, int s) {
    return g[((((std::size_t(c) * kMo + p - 1) * kMo + q - 1) * kMo + r - 1) * kMo) + s - 1];
  }
};

Complex det_element(MoIntegrals& m, const Det& d1, const Det& d2, int c, double fsc, double hartcm,
                    Complex& two_part) {
  two_part = 0;
  if (d1.size() != d2.size()) return 0.0;
  const std::size_t n = d1.size();
  std::vector<std::size_t> perm(n);
  std::iota(perm.begin(), perm.end(), 0);
  Complex one = 0, two = 0;
  do {
    int inversions = 0;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) inversions += perm[i] > perm[j];
    const double sign = inversions % 2 ? -1.0 : 1.0;
    std::vector<double> o(n);
    for (std::size_t l = 0; l < n; ++l) {
      const SpinOrbital a = d1[l], b = d2[perm[l]];
      o[l] = a.second == b.second ? m.ovl[a.first][b.first] : 0.0;
    }
    for (std::size_t k = 0; k < n; ++k) {
      const SpinOrbital a = d1[k], b = d2[perm[k]];
      Complex h = m.h[c][a.first][b.first] * spin_matrix(c, a.second, b.second);
      for (std::size_t l = 0; l < n; ++l)
        if (l != k) h *= o[l];
      one += sign * h;
      // g(k, l) . (s_k + 2 s_l) over every ordered pair
      for (std::size_t l = 0; l < n; ++l) {
        if (l == k) continue;
        const SpinOrbital r = d1[l], s = d2[perm[l]];
        const Complex spin = spin_matrix(c, a.second, b.second) * double(r.second == s.second) +
                             2.0 * double(a.second == b.second) * spin_matrix(c, r.second, s.second);
        Complex t = m.two(c, a.first, b.first, r.first, s.first) * spin;
        for (std::size_t q = 0; q < n; ++q)
          if (q != k && q != l) t *= o[q];
        two += sign * t;
      }
    }
  } while (std::next_permutation(perm.begin(), perm.end()));
  two_part = -two * (fsc * fsc / 2 * hartcm);
  return one * (fsc * fsc / 2 * hartcm);
}

struct Case {
  const char* name;
  int nelec, mult1, mult2, isdisc;
};

// One atom off the origin with a compact s, a diffuse s and a p shell
// (AOs s, s', x, y, z): Li or Be by its charge.
vantor_test::FixtureMolecule atom(double charge) {
  vantor_test::FixtureMolecule m;
  m.coord = {{0.20, -0.35, 0.15}};
  m.qsoc = {charge};
  m.shells = {{1, 0, {2.4}, {1.0}}, {1, 0, {0.45}, {1.0}}, {1, 1, {0.8}, {1.0}}};
  return m;
}

using Axis = std::array<double, 3>;

// The axes u, v, w = u x v of a frame rotated so that each has three
// nonzero components: a p orbital along any of them mixes x, y and z.
std::array<Axis, 3> rotated_frame() {
  const double a = 0.5, b = 0.9, c = 0.3;  // Euler angles z, y, z
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
               sc = std::sin(c);
  const Axis u{ca * cb * cc - sa * sc, sa * cb * cc + ca * sc, -sb * cc};
  const Axis v{-ca * cb * sc - sa * cc, -sa * cb * sc + ca * cc, sb * sc};
  const Axis w{ca * sb, sa * sb, cb};
  return {u, v, w};
}

// MOs of the atom: the compact s, p along the first `k` of `ps`, the
// diffuse s (made orthogonal to the compact one), p along the rest.
MoMatrix atom_mos(const std::vector<Axis>& ps, std::size_t k, const std::vector<double>& s, int n) {
  MoMatrix c(n);
  int col = 1;
  const auto put_p = [&](const Axis& d) {
    for (int i = 0; i < 3; ++i) c(3 + i, col) = d[std::size_t(i)];
    ++col;
  };
  c(1, col++) = 1.0;
  for (std::size_t j = 0; j < k; ++j) put_p(ps[j]);
  c(2, col++) = 1.0;
  for (std::size_t j = k; j < ps.size(); ++j) put_p(ps[j]);
  return orthonormal(c, s, n);
}

struct Row {
  double ms1, ms2;
  Complex one, two;
};

std::vector<Row> report_rows(const std::string& report) {
  std::vector<Row> rows;
  const std::size_t start = report.find(std::string(94, '-'), report.find("*** MATRIX ELEMENTS (CM-1) ***"));
  if (start == std::string::npos) return rows;
  std::istringstream in(report.substr(start));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    std::istringstream w(line);
    double a, b, r1, i1, r2, i2;
    if (!(w >> a >> b >> r1 >> i1 >> r2 >> i2)) break;
    rows.push_back({a, b, {r1, i1}, {r2, i2}});
  }
  return rows;
}

// The MOs of state I and of state II, given the AO overlap and nao.
using MoPair = std::pair<MoMatrix, MoMatrix>;
using MoBuilder = std::function<MoPair(const std::vector<double>& s, int n)>;

// The three-atom molecule with MOs mixed from every AO: state II's from
// another seed for a spin flip, the same-spin partner otherwise.
MoPair molecule_mos(const Case& k, const std::vector<double>& s, int n) {
  const MoMatrix a = orthonormal_mos(1, s, n);
  return {a, k.isdisc == 2 ? orthonormal_mos(2, s, n) : same_spin_partner(a, s, n, (k.nelec + k.mult1 - 1) / 2)};
}

void check(const Case& k, const vantor_test::FixtureMolecule& molecule, const MoBuilder& mos) {
  SCOPED_TRACE(k.name);
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  vantor_test::load_into_records(molecule);
  open_report();
  const int n = vantor::imoleculed.nao;
  vantor::socone();
  vantor::bldover();
  std::vector<double> s(std::size_t(n) * n), h(std::size_t(3) * n * n);
  vantor::ioscr(s.data(), n * n, "READ", "ZERO", 4);
  for (int c = 0; c < 3; ++c) vantor::ioscr(h.data() + std::size_t(c) * n * n, n * n, "READ", "ZERO", c + 1);
  const MoPair states = mos(s, n);
  const MoMatrix &a = states.first, &b = states.second;

  vantor::imoleculed.nelec = k.nelec;
  vantor::imolecule.mult1 = k.mult1;
  vantor::imolecule.mult2 = k.mult2;
  vantor::imolecule.isdisc = k.isdisc;
  vantor::lmolecule.lamaj1 = vantor::lmolecule.lamaj2 = true;
  vantor::lmolecule.ltwo = true;
  vantor::lmolecule.lnob = vantor::lmolecule.lalt = false;
  twostate::iniocc();
  twostate::reset_determinant_sign();
  const auto& homo = vantor::imolecule.homo;
  MoMatrix ca1 = a, cb1 = a, ca2 = b, cb2 = b;
  twostate::overfs(ca1, ca2, homo(1), homo(3), n, 5);
  twostate::overfs(cb1, cb2, homo(2), homo(4), n, 6);
  twostate::couple_determinants(ca1, cb1, ca2, cb2);
  twostate::run_two_electron(twostate::two_electron_route());
  twostate::apply_determinant_sign();
  twostate::xyzcomp();
  const std::vector<Row> rows = report_rows(report_text());
  // Each of x, y, z must carry weight in both parts, or a wrong sign of
  // one of them in the rows could pass unseen.
  for (int c = 1; c <= 3; ++c) {
    EXPECT_GT(std::fabs(vantor::rmoleculed.soc1cm(c)), 0.05) << "one-electron component " << c;
    EXPECT_GT(std::fabs(vantor::rmoleculed.soc2cm(c)), 0.005) << "two-electron component " << c;
  }

  MoIntegrals m;
  const std::vector<double> g = full_tensor();
  for (int p = 1; p <= kMo; ++p)
    for (int q = 1; q <= kMo; ++q) {
      m.ovl[p][q] = dot(s, n, a.column(p), b.column(q));
      for (int c = 0; c < 3; ++c) {
        std::vector<double> hc(h.begin() + std::ptrdiff_t(c) * n * n, h.begin() + std::ptrdiff_t(c + 1) * n * n);
        m.h[c][p][q] = dot(hc, n, a.column(p), b.column(q));
      }
    }
  // Quarter transformations, index order (a, b, c, d) fastest first.
  for (int c = 0; c < 3; ++c)
    for (int p = 1; p <= kMo; ++p)
      for (int q = 1; q <= kMo; ++q)
        for (int r = 1; r <= kMo; ++r)
          for (int t = 1; t <= kMo; ++t) {
            double sum = 0;
            for (int d = 0; d < n; ++d)
              for (int cc = 0; cc < n; ++cc) {
                const double w = a(cc + 1, r) * b(d + 1, t);
                if (w == 0) continue;
                for (int bb = 0; bb < n; ++bb)
                  for (int aa = 0; aa < n; ++aa)
                    sum += g[(((std::size_t(c) * n + d) * n + cc) * n + bb) * n + aa] * a(aa + 1, p) *
                           b(bb + 1, q) * w;
              }
            m.two(c, p, q, r, t) = sum;
          }
  recio::close_all();
  vantor::remove_scratch_files();

  ASSERT_FALSE(rows.empty());
  const double fsc = vantor::rmolecule.fsc, hartcm = vantor::rmolecule.hartcm;
  const auto m1 = multiplet((k.nelec + k.mult1 - 1) / 2, (k.nelec - k.mult1 + 1) / 2);
  const auto m2 = multiplet((k.nelec + k.mult2 - 1) / 2, (k.nelec - k.mult2 + 1) / 2);
  const double s1 = (k.mult1 - 1) / 2.0, s2 = (k.mult2 - 1) / 2.0;
  std::map<std::pair<double, double>, std::pair<Complex, Complex>> brute;
  double total1 = 0, total2 = 0;
  for (std::size_t i = 0; i < m1.size(); ++i)
    for (std::size_t j = 0; j < m2.size(); ++j) {
      Complex one = 0, two = 0;
      for (const auto& [d1, c1] : m1[i])
        for (const auto& [d2, c2] : m2[j])
          for (int c = 0; c < 3; ++c) {
            Complex t;
            one += c1 * c2 * det_element(m, d1, d2, c, fsc, hartcm, t);
            two += c1 * c2 * t;
          }
      // The report prints <I, MS(I)| H |II, MS(II)>, state I the bra.
      brute[{s1 - double(i), s2 - double(j)}] = {one, two};
      total1 += std::norm(one);
      total2 += std::norm(two);
    }
  ASSERT_GT(total1, 1.0);
  ASSERT_GT(total2, 1e-2);
  const Row* largest = &rows.front();
  double printed1 = 0, printed2 = 0;
  for (const Row& r : rows) {
    printed1 += std::norm(r.one);
    printed2 += std::norm(r.two);
    if (std::abs(r.one) > std::abs(largest->one)) largest = &r;
  }
  // One common phase per case, for both columns: the relative sign of the
  // one- and two-electron parts is physics, not convention.
  const Complex phase = largest->one / brute.at({largest->ms1, largest->ms2}).first;
  EXPECT_NEAR(std::abs(phase), 1.0, 1e-4 / std::abs(largest->one));
  for (const Row& r : rows) {
    const auto& e = brute.at({r.ms1, r.ms2});
    EXPECT_NEAR(std::abs(r.one - phase * e.first), 0.0, 2e-4) << r.ms1 << " " << r.ms2 << " " << r.one;
    EXPECT_NEAR(std::abs(r.two - phase * e.second), 0.0, 2e-4) << r.ms1 << " " << r.ms2 << " " << r.two << " "
                                                                << phase * e.second;
  }
  EXPECT_NEAR(printed1, total1, 1e-3 * std::sqrt(total1));
  EXPECT_NEAR(printed2, total2, 1e-3 * std::sqrt(total2) + 1e-6);
}

}  // namespace

TEST(BreitPauliWholeRun, SameSpinPairsMatchTheBruteForce) {
  for (const Case& k : {Case{"doublet pair", 3, 2, 2, 0}, Case{"triplet pair", 4, 3, 3, 0}})
    check(k, molecule(), [&k](const std::vector<double>& s, int n) { return molecule_mos(k, s, n); });
}

TEST(BreitPauliWholeRun, SpinFlipPairsMatchTheBruteForce) {
  for (const Case& k : {Case{"singlet-triplet", 4, 1, 3, 2}, Case{"doublet-quartet", 5, 2, 4, 2}})
    check(k, molecule(), [&k](const std::vector<double>& s, int n) { return molecule_mos(k, s, n); });
}

// One-centre pairs whose open p orbitals lie along rotated axes: the
// coupling of p_u with p_v points along w = u x v, so x, y and z all carry
// weight, in the one- and in the two-electron part.
TEST(BreitPauliWholeRun, RotatedPOrbitalsOnOneAtomMatchTheBruteForce) {
  const std::array<Axis, 3> frame = rotated_frame();
  const Axis &u = frame[0], &v = frame[1], &w = frame[2];
  // Li, 1s2 p_u against 1s2 p_v.
  check(Case{"Li doublet pair", 3, 2, 2, 0}, atom(3.0), [&](const std::vector<double>& s, int n) {
    return MoPair{atom_mos({u, v, w}, 1, s, n), atom_mos({v, u, w}, 1, s, n)};
  });
  // Be, 1s2 p_w p_u against 1s2 p_w p_v, both high spin.
  check(Case{"Be triplet pair", 4, 3, 3, 0}, atom(4.0), [&](const std::vector<double>& s, int n) {
    return MoPair{atom_mos({w, u, v}, 2, s, n), atom_mos({w, v, u}, 2, s, n)};
  });
  // Be, 1s2 p_u2 against 1s2 p_u p_v: beta p_u flips to alpha p_v.
  check(Case{"Be singlet-triplet", 4, 1, 3, 2}, atom(4.0), [&](const std::vector<double>& s, int n) {
    return MoPair{atom_mos({u, v, w}, 1, s, n), atom_mos({u, v, w}, 2, s, n)};
  });
}
