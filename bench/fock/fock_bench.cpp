// Fock block of two placed molecules of 36 atoms each (H, C, N, O, S): the
// whole block build plus one contraction, the block with the four integrals
// of two transfer orbitals each (the list form, as the program asks), and the
// atom-pair sub-block alone over the pairs the tables serve (H and C only)
// and over the pairs that take the formulas. Beside them the 24 C + 12 H
// sheet of the program's benchmark (table pairs only) with four integrals.
// Figures are sub-blocks per second on one core; targets 1e7 / s (table
// pairs) and 2e6 / s (formula pairs).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fock/fock.h"
#include "fock/zindo_parameters.h"
#include "molecule/basis_set.h"
#include "molecule/mol_and_orb.h"
#include "molecule/orb.h"

namespace {

struct Atom {
  const char* symbol;
  double x, y, z;  // Angstrom
};

// 14 H, 12 C, 4 N, 4 O, 2 S on a jittered 6 x 6 grid, 1.4 Angstrom apart.
std::vector<Atom> organic_sheet(unsigned seed) {
  static const char* kinds = "HCHCHCNHCOHCHCSHCNHCOHCHCNHCOHSCHNO";
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  std::vector<Atom> atoms;
  for (int n = 0; n < 36; ++n) {
    const char k = kinds[n % 35];
    const char* sym = k == 'H' ? "H" : k == 'C' ? "C" : k == 'N' ? "N" : k == 'O' ? "O" : "S";
    atoms.push_back({sym, 1.4 * (n % 6) + jitter(gen), 1.4 * (n / 6) + jitter(gen), jitter(gen)});
  }
  return atoms;
}

// 24 C on a 6 x 4 grid of 1.4 Angstrom, 12 H around its edge.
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

class Molecule {
 public:
  Molecule(const std::vector<Atom>& atoms, const std::string& dir, const std::string& name) {
    bs_.set_basis_set("INDO");
    mol_.define_bs(bs_);
    const std::string xyz = dir + "/" + name + ".xyz";
    std::FILE* f = std::fopen(xyz.c_str(), "w");
    std::fprintf(f, "%zu\nbench\n", atoms.size());
    for (const Atom& a : atoms) std::fprintf(f, "%s %.6f %.6f %.6f\n", a.symbol, a.x, a.y, a.z);
    std::fclose(f);
    mol_.init(xyz.c_str());
    int n = 0;
    for (unsigned i = 0; i < mol_.getN(); ++i) n += bs_.get_nbasis_at(mol_.getlbl(static_cast<int>(i)));
    const std::string orb = dir + "/" + name + ".orb";
    f = std::fopen(orb.c_str(), "w");
    std::fprintf(f, "(5D15.8)\n");
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> c(-0.5, 0.5);
    for (int i = 0; i < n; ++i) {
      std::fprintf(f, "%5d Alpha MO OE=0.0D+00\n", i + 1);
      for (int m = 0; m < n; ++m)
        std::fprintf(f, "% 15.8E%s", c(gen), (m % 5 == 4 || m == n - 1) ? "\n" : "");
    }
    std::fclose(f);
    mol_.init_orbitals(orb_, orb.c_str());
    mol_.assign_orb(&orb_);
  }
  mol_and_orb& mol() { return mol_; }

 private:
  basis_set bs_;
  mol_and_orb mol_;
  Orb orb_;
};

struct Pair {
  double p, t, beta, dx, dy, dz;
  int r, c, La, Lb;
};

struct Setup {
  std::unique_ptr<Molecule> A, B, CA, CB;
  Fock F, FC;
  std::vector<Pair> table_pairs, formula_pairs;

  Setup() {
    char tmpl[] = "/tmp/fock_bench_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::vector<Atom> a = organic_sheet(1), b = organic_sheet(2);
    for (Atom& x : b) {
      x.x += 0.7;
      x.y += 0.4;
      x.z += 3.6;
    }
    A.reset(new Molecule(a, dir, "a"));
    B.reset(new Molecule(b, dir, "b"));
    std::vector<Atom> ca = carbon_sheet(), cb = carbon_sheet();
    for (Atom& x : cb) {
      x.x += 0.7;
      x.y += 0.4;
      x.z += 3.6;
    }
    CA.reset(new Molecule(ca, dir, "ca"));
    CB.reset(new Molecule(cb, dir, "cb"));
    for (const char* f : {"a.xyz", "a.orb", "b.xyz", "b.orb", "ca.xyz", "ca.orb", "cb.xyz", "cb.orb"})
      unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
    F.init(A->mol(), B->mol());
    FC.init(CA->mol(), CB->mol());
    // The driver's per-pair parameters, split by the way the pair is served.
    const mol_and_orb& ma = A->mol();
    const mol_and_orb& mb = B->mol();
    int r = 0;
    for (unsigned i = 0; i < ma.getN(); ++i) {
      const int La = ma.getlbl(static_cast<int>(i));
      int c = 0;
      for (unsigned j = 0; j < mb.getN(); ++j) {
        const int Lb = mb.getlbl(static_cast<int>(j));
        const double vx = mb.getx(static_cast<int>(j)) - ma.getx(static_cast<int>(i));
        const double vy = mb.gety(static_cast<int>(j)) - ma.gety(static_cast<int>(i));
        const double vz = mb.getz(static_cast<int>(j)) - ma.getz(static_cast<int>(i));
        const double R = std::sqrt(vz * vz + (vx * vx + vy * vy));
        const double mua = Mu_zindo_s[La], mub = Mu_zindo_s[Lb];
        const Pair pr{(mub + mua) * R / 2, (mua - mub) / (mub + mua),
                      (Beta_zindo_s[Lb] + Beta_zindo_s[La]) / 2,
                      vx / R, vy / R, vz / R, r, c, La, Lb};
        const bool table = (La == 0 || La == 5) && (Lb == 0 || Lb == 5);
        (table ? table_pairs : formula_pairs).push_back(pr);
        c += Lb == 0 ? 1 : 4;
      }
      r += La == 0 ? 1 : 4;
    }
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_BlockAndContraction(benchmark::State& state) {
  Setup& s = setup();
  const int n = static_cast<int>(s.A->mol().getN() * s.B->mol().getN());
  for (auto _ : state) benchmark::DoNotOptimize(s.F.calcJ(std::pair<int, int>{20, 30}));
  state.counters["subblocks_per_s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetLabel(std::to_string(n) + " pairs, " + std::to_string(s.F.rows()) + " x " +
                 std::to_string(s.F.cols()) + " block");
}

// Two transfer orbitals of each molecule: four integrals from one block.
void four_integrals(benchmark::State& state, const Fock& F, const mol_and_orb& a,
                    const mol_and_orb& b) {
  const std::vector<std::pair<unsigned, unsigned>> pairs = {{50, 50}, {50, 51}, {51, 50}, {51, 51}};
  const int n = static_cast<int>(a.getN() * b.getN());
  for (auto _ : state) benchmark::DoNotOptimize(F.calcJ(pairs));
  state.counters["subblocks_per_s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetLabel(std::to_string(n) + " pairs, " + std::to_string(F.rows()) + " x " +
                 std::to_string(F.cols()) + " block, 4 integrals");
}

void BM_BlockAndFourIntegrals(benchmark::State& state) {
  Setup& s = setup();
  four_integrals(state, s.F, s.A->mol(), s.B->mol());
}

void BM_CarbonSheetBlockAndFourIntegrals(benchmark::State& state) {
  Setup& s = setup();
  four_integrals(state, s.FC, s.CA->mol(), s.CB->mol());
}

void run_pairs(benchmark::State& state, const std::vector<Pair>& pairs, const char* target) {
  Setup& s = setup();
  for (auto _ : state) {
    for (const Pair& q : pairs) {
      double t = q.t;
      s.F.calc_F_el_with_HASH(q.p, t, q.beta, q.dx, q.dy, q.dz, q.r, q.c, q.La, q.Lb);
    }
    benchmark::ClobberMemory();
  }
  state.counters["subblocks_per_s"] = benchmark::Counter(
      static_cast<double>(pairs.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetLabel(std::to_string(pairs.size()) + " pairs, target " + target);
}

void BM_TablePairSubBlocks(benchmark::State& state) {
  run_pairs(state, setup().table_pairs, "1e7/s");
}
void BM_FormulaPairSubBlocks(benchmark::State& state) {
  run_pairs(state, setup().formula_pairs, "2e6/s");
}

}  // namespace

BENCHMARK(BM_BlockAndContraction);
BENCHMARK(BM_BlockAndFourIntegrals);
BENCHMARK(BM_CarbonSheetBlockAndFourIntegrals);
BENCHMARK(BM_TablePairSubBlocks);
BENCHMARK(BM_FormulaPairSubBlocks);
BENCHMARK_MAIN();
