// Bit-for-bit record of the Fock block: the pair overlaps of every ordered
// pair of parameterised elements over a range of p, and the blocks and
// integrals of two 36-atom molecules at several placements (stacked, along
// an axis, random, close contact, far apart), each molecule pair bound once
// and moved between placements as the program does. The values are compared
// with tests/data/fock/block_bits.txt (see ORIGIN.md there): any change in
// the floating-point operations of the block, signed zeros included, shows
// here. Regenerate only for an intended change of results:
//   TAVRO_FOCK_BITS_WRITE=<file> build/tests/fock/test_fock_block_bits_test
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fock/fock.h"
#include "fock/overlap_tables.h"
#include "fock/slater_pair.h"
#include "fock/zindo_parameters.h"
#include "temp_dir.h"
#include "test_molecule.h"

using fock_test::Atom;
using fock_test::TestMolecule;

namespace {

// FNV-1a over the bit patterns, byte by byte from the least significant.
class BitSum {
 public:
  void add(double v) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof v, "64-bit double");
    std::memcpy(&bits, &v, sizeof v);
    for (int b = 0; b < 8; ++b) {
      h_ ^= (bits >> (8 * b)) & 0xffu;
      h_ *= 0x100000001b3ull;
    }
  }
  std::string hex() const {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h_));
    return s;
  }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::string hexfloat(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%a", v);
  return s;
}

// Uniform numbers from the raw generator output, the same on every
// standard library (the distributions' algorithms are not).
class Uniform {
 public:
  explicit Uniform(std::uint64_t seed) : g_(seed) {}
  double operator()(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(g_() >> 11) * 0x1p-53);
  }

 private:
  std::mt19937_64 g_;
};

const int kElements[] = {0, 5, 6, 7, 8, 11, 12, 15, 16};

// Grid midpoints and interval edges, table ends, the closed forms' small-p
// side, subnormal overlaps and the exact zeros beyond exp(-p) underflow.
const double kP[] = {0.01,  0.37,  1.0,    2.5,    4.8,     4.805,  7.3,  12.0, 25.0,
                     60.0,  150.0, 400.0,  700.0,  746.0,   999.999, 1000.0, 1500.0};

void overlap_lines(std::vector<std::string>& out) {
  for (int La : kElements)
    for (int Lb : kElements) {
      BitSum sum;
      const double ma = Mu_zindo_s[La], mb = Mu_zindo_s[Lb];
      for (double p : kP) {
        double t = (ma - mb) / (mb + ma);
        slater::PairOverlaps S;
        if (!slater::pair_overlaps(p, t, La, Lb, S)) ADD_FAILURE() << La << "," << Lb;
        for (double v : {t, S.ss, S.ps, S.sp, S.sigma, S.pi}) sum.add(v);
      }
      out.push_back("overlaps " + std::to_string(La) + " " + std::to_string(Lb) + " " + sum.hex());
    }
}

// 36 atoms of all nine parameterised elements on a jittered 6 x 6 sheet.
std::vector<Atom> mixed_sheet() {
  static const char* kinds[36] = {"H", "C",  "N", "O",  "H", "C",  "F",  "H", "C",
                                  "Mg", "H", "C", "Al", "H", "N",  "S",  "O", "H",
                                  "Cl", "C", "H", "N",  "O", "C",  "H",  "S", "F",
                                  "H",  "C", "Cl", "N", "O", "C",  "H",  "C", "C"};
  Uniform u(1);
  std::vector<Atom> atoms;
  for (int n = 0; n < 36; ++n)
    atoms.push_back({kinds[n], 1.4 * (n % 6) + u(-0.25, 0.25), 1.4 * (n / 6) + u(-0.25, 0.25),
                     u(-0.25, 0.25)});
  return atoms;
}

// The 24 C + 12 H sheet of the program's benchmark.
std::vector<Atom> carbon_sheet() {
  std::vector<Atom> atoms;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) atoms.push_back({"C", 1.4 * i, 1.4 * j, 0.0});
  for (int i = 0; i < 6; ++i) {
    atoms.push_back({"H", 1.4 * i, -1.1, 0.0});
    atoms.push_back({"H", 1.4 * i, 1.4 * 3 + 1.1, 0.0});
  }
  return atoms;
}

struct Placement {
  const char* name;
  bool rotate;
  double tx, ty, tz;  // Angstrom
};

// A rotation from a normalised random quaternion.
void random_rotation(Uniform& u, double R[3][3]) {
  double q[4], n = 0.0;
  for (double& v : q) {
    v = u(-1.0, 1.0);
    n += v * v;
  }
  n = std::sqrt(n);
  const double a = q[0] / n, b = q[1] / n, c = q[2] / n, d = q[3] / n;
  const double M[3][3] = {{a * a + b * b - c * c - d * d, 2 * (b * c - a * d), 2 * (b * d + a * c)},
                          {2 * (b * c + a * d), a * a - b * b + c * c - d * d, 2 * (c * d - a * b)},
                          {2 * (b * d - a * c), 2 * (c * d + a * b), a * a - b * b - c * c + d * d}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i][j] = M[i][j];
}

std::vector<Atom> placed(const std::vector<Atom>& atoms, const Placement& pl, Uniform& u) {
  double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  if (pl.rotate) random_rotation(u, R);
  std::vector<Atom> out;
  for (const Atom& a : atoms) {
    const double v[3] = {a.x, a.y, a.z};
    double w[3] = {v[0], v[1], v[2]};
    if (pl.rotate)
      for (int i = 0; i < 3; ++i) w[i] = R[i][0] * v[0] + R[i][1] * v[1] + R[i][2] * v[2];
    out.push_back({a.symbol, w[0] + pl.tx, w[1] + pl.ty, w[2] + pl.tz});
  }
  return out;
}

// The block of each placement as one checksum per atom of A (its rows), and
// the integrals of a few orbital pairs in hexadecimal, from the list form
// and from the one-pair form.
void block_lines(const char* name, const std::vector<Atom>& geometry,
                 const std::vector<Placement>& placements, std::uint64_t seed,
                 std::vector<std::string>& out) {
  tavro_test::TempDir dir;
  const std::string orb = dir.file("random.orb");
  {
    TestMolecule probe(geometry);
    const int n = probe.functions();
    Uniform u(seed);
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(n));
    for (auto& row : rows)
      for (int m = 0; m < n; ++m) row.push_back(u(-0.5, 0.5));
    fock_test::write_orbital_file(orb, rows);
  }
  TestMolecule A(geometry, "INDO", orb), B(geometry, "INDO", orb);
  Fock F;
  F.init(A.mol(), B.mol());
  const unsigned n = static_cast<unsigned>(F.rows());
  const std::vector<std::pair<unsigned, unsigned>> pairs = {
      {0, 0}, {n - 1, n - 1}, {n / 2, n / 2 + 1}, {5, n - 3}, {n - 1, 0}};
  Uniform u(seed + 1);
  for (const Placement& pl : placements) {
    TestMolecule moved(placed(geometry, pl, u));
    B.mol().cp_atompos(moved.mol());
    const std::vector<double> J = F.calcJ(pairs);
    const double single = F.calcJ(std::pair<int, int>{static_cast<int>(n / 2), static_cast<int>(n / 2 + 1)});
    const std::string head = std::string(name) + " " + pl.name;
    int row = 0;
    for (unsigned i = 0; i < A.mol().getN(); ++i) {
      const int functions = slater::valence_count(A.mol().getlbl(static_cast<int>(i)));
      BitSum sum;
      for (int r = row; r < row + functions; ++r)
        for (int k = 0; k < F.cols(); ++k) sum.add(F.F(r, k));
      row += functions;
      out.push_back("block " + head + " " + std::to_string(i) + " " + sum.hex());
    }
    for (std::size_t k = 0; k < pairs.size(); ++k)
      out.push_back("J " + head + " " + std::to_string(pairs[k].first) + " " +
                    std::to_string(pairs[k].second) + " " + hexfloat(J[k]));
    out.push_back("J1 " + head + " " + hexfloat(single));
  }
}

std::vector<std::string> current_lines() {
  std::vector<std::string> out;
  Fock tables;  // the overlap tables are built by the first init
  {
    TestMolecule a({{"H", 0, 0, 0}}), b({{"H", 0, 0, 2}});
    tables.init(a.mol(), b.mol());
  }
  overlap_lines(out);
  const std::vector<Placement> mixed = {
      {"stacked", false, 0.0, 0.0, 3.5},  {"along-x", false, 8.4, 0.0, 0.0},
      {"random1", true, 0.0, 0.0, 4.0},   {"random2", true, 1.0, -2.0, 5.5},
      {"random3", true, -3.0, 2.5, 6.0},  {"random4", true, 2.0, 7.0, -1.0},
      {"contact", true, 0.3, 0.2, 1.2},   {"far300", true, 300.0, 0.0, 0.0},
      {"far600", true, 0.0, 600.0, 0.0}};
  block_lines("mixed", mixed_sheet(), mixed, 11, out);
  const std::vector<Placement> carbon = {{"stacked", false, 0.0, 0.0, 3.5},
                                         {"random1", true, 0.5, 0.5, 4.0},
                                         {"random2", true, -2.0, 1.0, 5.0},
                                         {"random3", true, 3.0, -4.0, 3.5}};
  block_lines("carbon", carbon_sheet(), carbon, 36, out);
  return out;
}

TEST(FockBits, OverlapsBlocksAndIntegralsAsRecorded) {
  const std::vector<std::string> now = current_lines();
  if (const char* target = std::getenv("TAVRO_FOCK_BITS_WRITE")) {
    std::ofstream f(target);
    f << "# Bit patterns of the Fock block; made by tests/fock/block_bits_test.cpp (see ORIGIN.md)\n";
    for (const std::string& l : now) f << l << '\n';
    ASSERT_TRUE(f.good()) << "cannot write " << target;
    GTEST_SKIP() << "written to " << target;
  }
  std::ifstream f(std::string(TAVRO_TEST_DATA_DIR) + "/fock/block_bits.txt");
  ASSERT_TRUE(f.good());
  std::vector<std::string> recorded;
  for (std::string l; std::getline(f, l);)
    if (!l.empty() && l[0] != '#') recorded.push_back(l);
  ASSERT_EQ(recorded.size(), now.size());
  int shown = 0;
  for (std::size_t k = 0; k < now.size(); ++k)
    if (now[k] != recorded[k] && shown++ < 12)
      ADD_FAILURE() << "recorded: " << recorded[k] << "\n     now: " << now[k];
  EXPECT_EQ(shown, 0) << "lines differing from the record";
}

}  // namespace
