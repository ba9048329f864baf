// Vantor's one-electron integral steps on a generated molecule of 30 atoms
// (18 first-row atoms with 6-31G* and 12 hydrogens with 6-31G**: s, p and
// Cartesian d shells), beside libint2 on the same shells: overlap,
// multipoles up to octupoles, and nuclear attraction with every atom as a
// point charge (the work the spin-orbit step is measured against).
//
// Prints each step's time (best of several runs), the ratios to libint2
// beside their targets, and the time of writing the files. Ignores its
// arguments. Runs in a temporary directory.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <libint2.hpp>
#include <omp.h>

#include "recio/recio.h"
#include "scattered_atoms.h"
#include "vantor/basis_tables.h"
#include "vantor/boys.h"
#include "vantor/fileio.h"
#include "vantor/initialize.h"
#include "vantor/labels.h"
#include "vantor/math_tables.h"
#include "vantor/matrix_files.h"
#include "vantor/moment_integrals.h"
#include "vantor/normalisation.h"
#include "vantor/overlap_integrals.h"
#include "vantor/readbas.h"
#include "vantor/readinp.h"
#include "vantor/main_sequence.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/spin_orbit_integrals.h"

namespace {

using namespace vantor;

// In the SP blocks a line holds an exponent, its s coefficient and its p coefficient. Carbon gets
// 1 + 4 + 4 + 6 = 15 Cartesian AOs and hydrogen 1 + 1 + 3 = 5, so 18 carbons and 12 hydrogens make
// 330.
const char* const kBasis =
    "C 0\n"
    "S 6 1.00\n"
    " 3047.5249 0.0018347\n 457.36951 0.0140373\n 103.94869 0.0688426\n"
    " 29.210155 0.2321844\n 9.2866630 0.4679413\n 3.1639270 0.3623120\n"
    "SP 3 1.00\n"
    " 7.8682724 -0.1193324 0.0689991\n 1.8812885 -0.1608542 0.3164240\n 0.5442493 1.1434564 0.7443083\n"
    "SP 1 1.00\n 0.1687144 1.0 1.0\n"
    "D 1 1.00\n 0.8 1.0\n"
    "****\n"
    "H 0\n"
    "S 3 1.00\n 18.731137 0.03349460\n 2.8253937 0.23472695\n 0.6401217 0.81375733\n"
    "S 1 1.00\n 0.1612778 1.0\n"
    "P 1 1.00\n 1.1 1.0\n"
    "****\n";

// 30 atoms at least 2.4 bohr apart in a box, the same on every run.
std::string molecule_input() {
  const auto at = vantor_bench::scattered_atoms(30, 11.0, 2.4, 2024);
  std::string text = "BOHR OCT\n";
  char line[120];
  for (std::size_t i = 0; i < at.size(); ++i) {
    // The element depends on the index alone: positions 0 to 17 are carbon, 18 to 29 hydrogen.
    std::snprintf(line, sizeof line, "%s %14.8f %14.8f %14.8f 1.0\n", i < 18 ? "C" : "H", at[i][0], at[i][1],
                  at[i][2]);
    text += line;
  }
  return text + "END\n";
}

// The result of fclose counts as well, since buffered text may fail to reach the disk only there.
// A failed write ends the program, as the steps after it read these files.
void write_text(const char* name, const std::string& text) {
  FILE* f = std::fopen(name, "w");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", name);
    std::exit(1);
  }
}

// Takes the shortest of the runs, because other load on the machine can only lengthen one. With
// repeat below 1 nothing runs and 1e300 comes back.
double seconds(const std::function<void()>& f, int repeat) {
  double best = 1e300;
  for (int r = 0; r < repeat; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// The run's basis as libint2 shells (its own normalisation; every Cartesian
// component of unit norm).
std::vector<libint2::Shell> libint_shells() {
  std::vector<libint2::Shell> shells;
  for (int k = 1; k <= imoleculed.nshell; ++k) {
    // The records count shells, primitives and atoms from 1, and p1 to p2 is inclusive; the
    // returned vector counts from 0, so shell k lands at k - 1.
    const int p1 = imoleculed.shpr1(k), p2 = imoleculed.shpr2(k), a = imoleculed.shatom(k);
    libint2::svector<double> alpha, coef;
    for (int p = p1; p <= p2; ++p) {
      alpha.push_back(rmoleculed.expo(p));
      coef.push_back(1.0);  // the coefficients matter not for the timing
    }
    shells.push_back(libint2::Shell(alpha, {{imoleculed.shl(k), false, coef}},
                                    {{rmolecule.coord(1, a), rmolecule.coord(2, a), rmolecule.coord(3, a)}}));
  }
  return shells;
}

// Computes each unordered shell pair once, the diagonal included: n shells give n(n + 1)/2 calls.
// The sum of first integrals has no meaning of its own; it keeps the results in use so that the
// work cannot be optimised away. A null buf[0] means that libint2 screened the pair out.
double libint_pairs(libint2::Engine& e, const std::vector<libint2::Shell>& shells) {
  double sink = 0;
  const auto& buf = e.results();
  for (std::size_t i = 0; i < shells.size(); ++i)
    for (std::size_t j = i; j < shells.size(); ++j) {
      e.compute(shells[i], shells[j]);
      if (buf[0]) sink += buf[0][0];
    }
  return sink;
}

void line(const char* what, double ours, double ref, double target) {
  std::printf("  %-34s %9.4f s   libint2 %9.4f s   ratio %5.2f (target <= %.0f) %s\n", what, ours, ref, ours / ref,
              target, ours / ref <= target ? "met" : "MISSED");
}

}  // namespace

int main() {
  // mkdtemp writes the final name over the X's, so this has to be a writable array; the clean-up
  // at the end uses the same name.
  char tmpl[] = "/tmp/vantor_bench_XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 1;
  // Both files are written after the chdir, under bare names, and before the set-up calls that
  // read them. The set-up has to be complete before libint_shells and the integral steps, which
  // take shells, exponents and coordinates from the shared records.
  write_text("vantor.inp", molecule_input());
  write_text("vantor_basis", kBasis);
  fileio("OPEN PERMANENT FILES");
  initialize();
  pointer();
  readinp();
  fileio("OPEN MOS PERMANENT FILES");
  readbas();
  derive_basis_tables();
  normalise_basis();

  const int nao = imoleculed.nao;
  const std::size_t nn = std::size_t(nao) * nao;
  std::printf("Vantor one-electron integrals: %d atoms, %d shells, %d primitives, %d Cartesian AOs\n",
              imoleculed.natom, imoleculed.nshell, imolecule.ngtf, nao);
  // Room for nao x nao matrices: one overlap, three spin-orbit components, and 3 dipole + 6
  // quadrupole + 10 octupole = 19 moments.
  std::vector<double> s(nn), h(3 * nn), m(19 * nn);
  const int repeat = 3;
  // Read before the loop below calls omp_set_num_threads, after which this function would return
  // the narrowed count.
  const int threads = omp_get_max_threads();

  libint2::initialize();
  const auto shells = libint_shells();
  // An engine is sized for the longest contraction it will meet, here the six primitives of
  // carbon's core shell; the 2 after maxp is the highest angular momentum, d.
  std::size_t maxp = 0;
  for (const auto& sh : shells) maxp = std::max(maxp, sh.nprim());
  libint2::Engine eo(libint2::Operator::overlap, maxp, 2);
  libint2::Engine em(libint2::Operator::emultipole3, maxp, 2);
  em.set_params(std::array<double, 3>{0, 0, 0});
  libint2::Engine ev(libint2::Operator::nuclear, maxp, 2);
  std::vector<std::pair<double, std::array<double, 3>>> charges;
  for (int a = 1; a <= imoleculed.natom; ++a)
    charges.push_back({rmolecule.qsoc(a), {rmolecule.coord(1, a), rmolecule.coord(2, a), rmolecule.coord(3, a)}});
  // One nuclear engine carries all the charges, so each shell pair's integral is already summed
  // over the 30 atoms.
  ev.set_params(charges);
  // By libint2's standard convention only the xx-type d components have unit norm; uniform gives
  // the xy-type ones unit norm too.
  for (auto* e : {&eo, &em, &ev}) e->set(libint2::CartesianShellNormalization::uniform);
  double sink = 0;
  // These loops run on the calling thread alone, and their times serve as the reference for both
  // thread counts below. A ratio for the full team therefore sets many threads against one.
  const double li_s = seconds([&] { sink += libint_pairs(eo, shells); }, repeat);
  const double li_m = seconds([&] { sink += libint_pairs(em, shells); }, repeat);
  const double li_v = seconds([&] { sink += libint_pairs(ev, shells); }, repeat);

  for (int t : {1, threads}) {
    omp_set_num_threads(t);
    const double t_s = seconds([&] { overlap(s.data(), nao); }, repeat);
    const double t_h = seconds([&] { spin_orbit_matrices(h.data()); }, repeat);
    const double t_m = seconds([&] { moment_matrices(3, m.data()); }, repeat);
    std::printf("%d thread%s (libint2 on one):\n", t, t == 1 ? "" : "s");
    line("overlap", t_s, li_s, 2);
    line("multipoles up to octupoles", t_m, li_m, 2);
    line("spin-orbit / nuclear attraction", t_h, li_v, 3);
    // With a team of one both entries of the list are 1, and this stops the same measurement from
    // being made twice.
    if (t == threads) break;
  }

  // Writing: the three files as the steps write them.
  const double w_s = seconds([&] {
    // Opening and closing the file lie inside the timed function, so their cost counts as writing.
    MatrixFile f(kOverlapFile);
    f.line("     AO_overlap");
    f.values_f19_9(s.data(), nn);
    f.close();
  }, repeat);
  const double w_m = seconds([&] {
    MatrixFile f(kDipoleFile);
    // Component c goes out under the label c - 1 from matrix c - 2 of m: c = 2 writes DIM=1 from
    // offset 0, and c = 20 writes DIM=19 from offset 18 nn.
    for (int c = 2; c <= 20; ++c) {
      f.line("DIM=" + std::to_string(c - 1));
      f.values_f19_9(m.data() + std::size_t(c - 2) * nn, nn);
    }
    f.close();
  }, repeat);
  // The table's writing time is judged against computing the integrals on one thread, so the team
  // is narrowed first. This run also leaves in h the values that are then written.
  omp_set_num_threads(1);
  const double t_h1 = seconds([&] { spin_orbit_matrices(h.data()); }, 1);
  const double w_h = seconds([&] {
    // Rewinding makes each repeat write the table from the start of the unit instead of appending
    // to the last one, and the flush brings buffered output into the measured time.
    recio::rewind(kSointUnit);
    write_soint_table(h.data(), nao);
    recio::flush(kSointUnit);
  }, repeat);
  std::printf("writing:\n");
  std::printf("  %-34s %9.4f s\n", "vantor_overlap.dat", w_s);
  std::printf("  %-34s %9.4f s\n", "vantor_dipole.dat (19 matrices)", w_m);
  std::printf("  %-34s %9.4f s   computing it (1 thread) %9.4f s   %s\n", "soint table", w_h, t_h1,
              w_h <= t_h1 ? "met" : "MISSED");
  fileio("CLOSE ALL FILES");
  libint2::finalize();
  std::string cleanup = std::string("rm -rf ") + tmpl;
  (void)sink;
  // The exit status reports the removal of the directory; a missed target shows only in the
  // printed text.
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
