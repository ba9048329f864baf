// The two-electron spin-orbit step (socfst0: integrals of every shell
// quartet and their contraction) at about 100 and about 300 Cartesian AOs,
// beside libint2's plain electron-repulsion integrals over the same basis
// and the same quartets (pairs sa <= sb against pairs sc <= sd, both
// orders, no screening), one thread each, in the same run; then the step's
// thread scaling. Prints the ratio to libint2 beside the target (<= 10).
//
// Usage: twostate_2e_bench [--quick] [--large-threads N]
//   --quick            the 100-AO case only
//   --large-threads N  the 300-AO step only with N threads, its CPU time
//                      over all threads standing for the one-thread time
#include <libint2.hpp>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "recio/recio.h"
#include "temp_dir.h"
#include "twostate/socfst.h"
#include "vantor/fileio.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"

namespace {

using vantor_test::FixtureMolecule;
using vantor_test::FixtureShell;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A split-valence basis with polarisation functions on carbon (six s
// primitives in the core, two valence sp shells, one d shell: 15 Cartesian
// AOs) and a split s basis on hydrogen (2 AOs), exponents of the usual size.
void add_carbon(FixtureMolecule& m, int atom) {
  m.shells.push_back({atom, 0, {3047.52, 457.37, 103.95, 29.21, 9.287, 3.164},
                      {0.0018347, 0.014037, 0.068843, 0.23218, 0.46794, 0.36231}});
  m.shells.push_back({atom, 0, {7.8683, 1.8813, 0.5442}, {-0.11933, -0.16085, 1.14346}});
  m.shells.push_back({atom, 1, {7.8683, 1.8813, 0.5442}, {0.068999, 0.31642, 0.74431}});
  m.shells.push_back({atom, 0, {0.16871}, {1.0}});
  m.shells.push_back({atom, 1, {0.16871}, {1.0}});
  m.shells.push_back({atom, 2, {0.8}, {1.0}});
}

void add_hydrogen(FixtureMolecule& m, int atom) {
  m.shells.push_back({atom, 0, {18.7311, 2.8254, 0.6401}, {0.03349, 0.23473, 0.81376}});
  m.shells.push_back({atom, 0, {0.16128}, {1.0}});
}

// `layers` benzene rings stacked 3.5 Angstrom apart (bohr here).
FixtureMolecule stacked_benzene(int layers) {
  FixtureMolecule m;
  const double ang = 1.8897259886, rc = 1.39 * ang, rh = 2.47 * ang, dz = 3.5 * ang;
  for (int k = 0; k < layers; ++k) {
    const double twist = 0.3 * k;
    for (int i = 0; i < 6; ++i) {
      const double phi = M_PI / 3 * i + twist;
      m.coord.push_back({rc * std::cos(phi), rc * std::sin(phi), dz * k});
      m.qsoc.push_back(6);
      add_carbon(m, int(m.coord.size()));
    }
    for (int i = 0; i < 6; ++i) {
      const double phi = M_PI / 3 * i + twist;
      m.coord.push_back({rh * std::cos(phi), rh * std::sin(phi), dz * k});
      m.qsoc.push_back(1);
      add_hydrogen(m, int(m.coord.size()));
    }
  }
  return m;
}

// Shell pairs in the drivers' loop order (atoms i <= j, shells k <= l).
std::vector<std::pair<int, int>> shell_pairs() {
  using vantor::imoleculed;
  std::vector<std::pair<int, int>> pairs;
  for (int i = 1; i <= imoleculed.natom; ++i)
    for (int j = i; j <= imoleculed.natom; ++j)
      for (int k = imoleculed.atsh1(i); k <= imoleculed.atsh2(i); ++k)
        for (int l = std::max(k, imoleculed.atsh1(j)); l <= imoleculed.atsh2(j); ++l) pairs.emplace_back(k, l);
  return pairs;
}

// libint2 over the same contracted shells (the stored coefficients, which
// carry the primitive normalisation, used as given) and quartets.
double libint_seconds(double& checksum) {
  using vantor::imoleculed;
  std::vector<libint2::Shell> shells;
  for (int s = 1; s <= imoleculed.nshell; ++s) {
    const int p1 = imoleculed.shpr1(s), p2 = imoleculed.shpr2(s);
    libint2::svector<double> a, c;
    for (int p = p1; p <= p2; ++p) {
      a.push_back(vantor::rmoleculed.expo(p));
      c.push_back(vantor::rmolecule.ccoef(p));
    }
    const int at = imoleculed.shatom(s);
    shells.emplace_back(a, libint2::svector<libint2::Shell::Contraction>{{imoleculed.shl(s), false, c}},
                        std::array<double, 3>{vantor::rmolecule.coord(1, at), vantor::rmolecule.coord(2, at),
                                              vantor::rmolecule.coord(3, at)},
                        false);
  }
  libint2::Engine engine(libint2::Operator::coulomb, 6, 2);
  engine.set_precision(0.0);
  const auto& buf = engine.results();
  const auto pairs = shell_pairs();
  const auto t0 = std::chrono::steady_clock::now();
  double sum = 0;
  for (const auto& ab : pairs)
    for (const auto& cd : pairs) {
      engine.compute(shells[std::size_t(ab.first - 1)], shells[std::size_t(ab.second - 1)],
                     shells[std::size_t(cd.first - 1)], shells[std::size_t(cd.second - 1)]);
      if (buf[0] != nullptr) sum += buf[0][0];
    }
  checksum = sum;
  return seconds_since(t0);
}

// PMAT records of a made-up pair of determinants: densities and vectors
// with every element non-zero, so the contraction does its full work.
void write_records() {
  const int n = vantor::imoleculed.nao;
  std::vector<double> p(std::size_t(n) * n), v(static_cast<std::size_t>(n));
  for (std::size_t e = 0; e < p.size(); ++e) p[e] = std::sin(0.37 * double(e) + 0.1) / n;
  vantor::ioscr(p.data(), n * n, "WRITE", "PMAT", 1);
  vantor::ioscr(p.data(), n * n, "WRITE", "PMAT", 2);
  for (int i = 0; i < n; ++i) v[std::size_t(i)] = std::cos(0.71 * i) / std::sqrt(double(n));
  vantor::ioscr(v.data(), n, "WRITE", "PMAT", 3);
  vantor::ioscr(v.data(), n, "WRITE", "PMAT", 4);
}

double step_seconds(int threads) {
  omp_set_num_threads(threads);
  const auto t0 = std::chrono::steady_clock::now();
  twostate::socfst0();
  return seconds_since(t0);
}

void run_case(int layers, bool scaling, int full_team, int threads_only = 0) {
  vantor_test::load_into_records(stacked_benzene(layers));
  vantor::lmolecule.ltwo = true;
  write_records();
  const auto pairs = shell_pairs();
  std::printf("\n%d stacked benzene ring(s): %d Cartesian AOs, %d shells, %zu shell quartets\n", layers,
              vantor::imoleculed.nao, vantor::imoleculed.nshell, pairs.size() * pairs.size());
  double checksum = 0;
  const double lib = libint_seconds(checksum);
  std::printf("  libint2 plain ERIs, 1 thread:        %10.3f s  (checksum %.6e)\n", lib, checksum);
  if (threads_only > 0) {
    const std::clock_t c0 = std::clock();
    const double wall = step_seconds(threads_only);
    const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    std::printf("  two-electron SOC step, %d threads: %10.3f s wall, %10.3f s CPU  soc2au = %.10e %.10e %.10e\n",
                threads_only, wall, cpu, vantor::rmoleculed.soc2au(1), vantor::rmoleculed.soc2au(2),
                vantor::rmoleculed.soc2au(3));
    std::printf("  CPU ratio to libint2: %.2f (target <= 10: %s)\n", cpu / lib, cpu / lib <= 10 ? "met" : "MISSED");
    return;
  }
  const double one = step_seconds(1);
  std::printf("  two-electron SOC step, 1 thread:     %10.3f s  soc2au = %.10e %.10e %.10e\n", one,
              vantor::rmoleculed.soc2au(1), vantor::rmoleculed.soc2au(2), vantor::rmoleculed.soc2au(3));
  std::printf("  ratio to libint2: %.2f (target <= 10: %s)\n", one / lib, one / lib <= 10 ? "met" : "MISSED");
  if (!scaling) return;
  const double ref[3] = {vantor::rmoleculed.soc2au(1), vantor::rmoleculed.soc2au(2), vantor::rmoleculed.soc2au(3)};
  for (int t : {2, 4, 8}) {
    if (t > full_team) break;
    const double s = step_seconds(t);
    bool same = true;
    for (int r = 0; r < 3; ++r) same = same && vantor::rmoleculed.soc2au(r + 1) == ref[r];
    std::printf("  %d threads: %10.3f s, speed-up %.2f, results %s\n", t, s, one / s,
                same ? "bitwise identical" : "DIFFERENT");
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  int large_threads = 0;
  for (int i = 1; i < argc; ++i) {
    quick = quick || std::strcmp(argv[i], "--quick") == 0;
    if (std::strcmp(argv[i], "--large-threads") == 0 && i + 1 < argc) large_threads = std::atoi(argv[++i]);
  }
  libint2::initialize();
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  recio::open(3, dir.file("vantor.out"), recio::OpenSpec::text(recio::OpenStatus::Replace));
  vantor::fileio("OPEN MOS PERMANENT FILES");
  // The team the runtime offers this process, before a step narrows it.
  const int full_team = omp_get_max_threads();
  if (large_threads > 0) {
    run_case(3, false, full_team, large_threads);
  } else {
    run_case(1, true, full_team);
    if (!quick) run_case(3, true, full_team);
  }
  vantor::remove_scratch_files();
  libint2::finalize();
  return 0;
}
