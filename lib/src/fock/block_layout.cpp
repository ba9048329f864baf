#include "fock/block_layout.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "fock/double2.h"
#include "molecule/mol_and_orb.h"

namespace fock_block {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

Side group_by_element(const mol_and_orb& m) {
  Side s;
  const int n = static_cast<int>(m.getN());
  std::vector<int> first(n);
  int f = 0;
  for (int i = 0; i < n; ++i) {
    first[i] = f;
    f += slater::valence_count(m.getlbl(i));
  }
  std::vector<bool> taken(n, false);
  for (int i = 0; i < n; ++i) {
    if (taken[i]) continue;
    const int L = m.getlbl(i);
    s.label.push_back(L);
    s.begin.push_back(static_cast<int>(s.atom.size()));
    for (int j = i; j < n; ++j)
      if (!taken[j] && m.getlbl(j) == L) {
        taken[j] = true;
        s.atom.push_back(j);
        s.first.push_back(first[j]);
      }
  }
  s.begin.push_back(static_cast<int>(s.atom.size()));
  s.x.resize(s.atom.size());
  s.y.resize(s.atom.size());
  s.z.resize(s.atom.size());
  return s;
}

void copy_positions(const mol_and_orb& m, Side& s, const char* which) {
  for (std::size_t n = 0; n < s.atom.size(); ++n) {
    s.x[n] = m.getx(s.atom[n]);
    s.y[n] = m.gety(s.atom[n]);
    s.z[n] = m.getz(s.atom[n]);
    if (!std::isfinite(s.x[n]) || !std::isfinite(s.y[n]) || !std::isfinite(s.z[n]))
      throw std::runtime_error(std::string("Fock block: atom ") + std::to_string(s.atom[n] + 1) + " (" +
                               m.getSymbol(s.atom[n]) + ") of molecule " + which + " has no finite position");
  }
}

// Two finite positions whose distance a double cannot hold (R infinite):
// every overlap of the pair vanishes. p is made infinite and the direction
// zero, so that the sub-block is written as zeros and no infinity meets a
// zero on the way.
template <class T>
inline void beyond_range(T& dx, T& dy, T& dz, T& p) {
  dx = 0.0;
  dy = 0.0;
  dz = 0.0;
  p = std::numeric_limits<double>::infinity();
}

// The pair a build met first need not be the first in molecule order.
[[noreturn]] void throw_coincident(const mol_and_orb& A, const mol_and_orb& B) {
  for (int i = 0; i < static_cast<int>(A.getN()); ++i)
    for (int j = 0; j < static_cast<int>(B.getN()); ++j) {
      const double vx = B.getx(j) - A.getx(i);
      const double vy = B.gety(j) - A.gety(i);
      const double vz = B.getz(j) - A.getz(i);
      if (std::sqrt(vz * vz + (vx * vx + vy * vy)) == 0.0)
        throw std::runtime_error("Fock block: atom " + std::to_string(i + 1) + " (" +
                                 A.getSymbol(i) + ") of molecule A and atom " +
                                 std::to_string(j + 1) + " (" + B.getSymbol(j) +
                                 ") of molecule B are at the same position");
    }
  throw std::logic_error("Fock block: coincident atoms not found again");
}

// Direction cosines and p of atom a against atom b, v = b - a (bohr), for
// one pair or two side by side.
template <class T>
inline void pair_geometry(const T& vx, const T& vy, const T& vz, const double& mu_sum, T& dx,
                          T& dy, T& dz, T& p, T& R) {
  R = root(vz * vz + (vx * vx + vy * vy));
  dx = vx / R;
  dy = vy / R;
  dz = vz / R;
  p = mu_sum * R / 2.0;
}

// The geometry of one atom of A, at (xa, ya, za), against the atoms
// [begin, end) of B, into g from 0; the table indices only when asked for.
// False when two atoms coincide.
bool geometry_row(const double& xa, const double& ya, const double& za, const Side& b, int begin,
                  int end, const double& mu_sum, bool indices, Geometry& g) {
  const int n = end - begin;
  int j = 0;
  for (; j + 2 <= n; j += 2) {
    double2 bx, by, bz;
    load(&b.x[begin + j], bx);
    load(&b.y[begin + j], by);
    load(&b.z[begin + j], bz);
    double2 dx, dy, dz, p, R;
    pair_geometry<double2>(bx - xa, by - ya, bz - za, mu_sum, dx, dy, dz, p, R);
    if (R[0] == 0.0 || R[1] == 0.0) return false;
    store(&g.dx[j], dx);
    store(&g.dy[j], dy);
    store(&g.dz[j], dz);
    store(&g.p[j], p);
    for (int k = 0; k < 2; ++k)
      if (R[k] == kInfinity) beyond_range(g.dx[j + k], g.dy[j + k], g.dz[j + k], g.p[j + k]);
    if (indices) {
      const double2 position = slater::overlap_table_position(p);
      g.P[j] = slater::overlap_table_index_at(g.p[j], position[0]);
      g.P[j + 1] = slater::overlap_table_index_at(g.p[j + 1], position[1]);
    }
  }
  for (; j < n; ++j) {
    double R;
    pair_geometry<double>(b.x[begin + j] - xa, b.y[begin + j] - ya, b.z[begin + j] - za, mu_sum,
                          g.dx[j], g.dy[j], g.dz[j], g.p[j], R);
    if (R == 0.0) return false;
    if (R == kInfinity) beyond_range(g.dx[j], g.dy[j], g.dz[j], g.p[j]);
    if (indices) g.P[j] = slater::overlap_table_index(g.p[j]);
  }
  return true;
}

// Every pair of atom group ga of A with group gb of B, all of kind K. False
// when two atoms coincide (the block is then incomplete).
template <slater::PairKind K>
bool fill(const GroupPair& g, const Side& a, int ga, const Side& b, int gb, double* block,
          std::size_t nB, Geometry& geo) {
  constexpr int rows = slater::rows_of(K);
  constexpr int cols = slater::cols_of(K);
  const slater::PairRule rule = g.rule;
  const double beta = g.beta;
  const int b_begin = b.begin[gb];
  const int n = b.begin[gb + 1] - b_begin;
  for (int i = a.begin[ga]; i < a.begin[ga + 1]; ++i) {
    if (!geometry_row(a.x[i], a.y[i], a.z[i], b, b_begin, b_begin + n, g.mu_sum,
                      slater::reads_tables(K), geo))
      return false;
    double* row = block + static_cast<std::size_t>(a.first[i]) * nB;
    for (int j = 0; j < n; ++j) {
      slater::PairOverlaps S;
      slater::overlaps<K>(geo.p[j], slater::reads_tables(K) ? geo.P[j] : 0, rule, S);
      slater::place<rows, cols>(S, beta, geo.dx[j], geo.dy[j], geo.dz[j],
                                row + b.first[b_begin + j], nB);
    }
  }
  return true;
}

}  // namespace

BlockLayout::BlockLayout(const mol_and_orb& A, const mol_and_orb& B, const std::vector<double>& mu,
                         const std::vector<double>& beta)
    : _a(group_by_element(A)), _b(group_by_element(B)) {
  for (std::vector<double>* v : {&_geometry.dx, &_geometry.dy, &_geometry.dz, &_geometry.p})
    v->resize(_b.atom.size());
  _geometry.P.resize(_b.atom.size());
  _nB = 0;
  for (unsigned j = 0; j < B.getN(); ++j)
    _nB += static_cast<std::size_t>(slater::valence_count(B.getlbl(static_cast<int>(j))));
  for (int La : _a.label)
    for (int Lb : _b.label) {
      const double ma = mu[La], mb = mu[Lb];
      GroupPair g;
      // As the block's definition forms them per atom pair.
      g.mu_sum = mb + ma;
      g.rule = slater::pair_rule(La, Lb, (ma - mb) / (mb + ma));
      g.beta = (beta[Lb] + beta[La]) / 2.0;
      _pairs.push_back(g);
    }
}

bool BlockLayout::matches(const mol_and_orb& A, const mol_and_orb& B) const {
  auto same = [](const mol_and_orb& m, const Side& s) {
    if (m.getN() != s.atom.size()) return false;
    for (std::size_t g = 0; g + 1 < s.begin.size(); ++g)
      for (int n = s.begin[g]; n < s.begin[g + 1]; ++n)
        if (m.getlbl(s.atom[n]) != s.label[g]) return false;
    return true;
  };
  return same(A, _a) && same(B, _b);
}

void BlockLayout::build(const mol_and_orb& A, const mol_and_orb& B, double* block) {
  copy_positions(A, _a, "A");
  copy_positions(B, _b, "B");
  const int groups_b = static_cast<int>(_b.label.size());
  for (int ga = 0; ga < static_cast<int>(_a.label.size()); ++ga)
    for (int gb = 0; gb < groups_b; ++gb) {
      const GroupPair& g = _pairs[ga * groups_b + gb];
      bool complete = true;
      slater::with_kind(g.rule.kind, [&](auto k) {
        complete = fill<decltype(k)::value>(g, _a, ga, _b, gb, block, _nB, _geometry);
      });
      if (!complete) throw_coincident(A, B);
    }
}

}  // namespace fock_block
