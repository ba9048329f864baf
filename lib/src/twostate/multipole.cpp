/*
 * Prints the moments of two states up to order mord from their four spin densities. The densities
 * are built once, then each moment matrix is read in turn and contracted with all four. One
 * nuclear part serves both states, and the unit factors are applied only after all sums are
 * complete.
 */
#include <string>

#include "recio/format.h"
#include "twostate/densities.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

// Order of running moment component j: 2..4 dipole, 5..10 quadrupole,
// 11..20 octupole.
int order_of(int j) { return j <= 4 ? 1 : j <= 10 ? 2 : 3; }

// k = 0 gives 1 even for x = 0, so a direction with exponent zero leaves the product unchanged.
double power(double x, int k) {
  double r = 1.0;
  for (int i = 0; i < k; ++i) r *= x;
  return r;
}

void write_table(const char* heading, int ncomp, const double* nuclear, const double* electronic) {
  using vantor::report;
  report("");
  report(std::string(" ") + heading);
  report(" " + std::string(45, '-'));
  report(" " + std::string(10, ' ') + "NUCLEAR" + std::string(5, ' ') + "ELECTRONIC" + std::string(6, ' ') + "TOTAL");
  report("");
  for (int j = 2; j <= ncomp; ++j) {
    if (j == 2) report(" DIPOLE");
    if (j == 5) report(" QUADRUPOLE");
    if (j == 11) report(" OCTUPOLE");
    report(recio::Line()
               .x(1)
               .a(vantor::cmolecule.momlab(j).str(), 3)
               .f(nuclear[j], 14, 6)
               .f(electronic[j], 14, 6)
               .f(nuclear[j] + electronic[j], 14, 6)
               .str());
  }
}

}  // namespace

void multipole(const MoMatrix& ca1, const MoMatrix& cb1, const MoMatrix& ca2, const MoMatrix& cb2, int h1, int h2,
               int h3, int h4, int n) {
  using vantor::imoleculed;
  using vantor::rmolecule;
  const int m = imoleculed.mord;
  if (m < 1 || m > 3) return;
  // The last running index: m = 1 gives 0 + 3 + 1 = 4, m = 2 gives 1 + 8 + 1 = 10, m = 3 gives 4 +
  // 15 + 1 = 20. Index 1 is skipped by the loops.
  const int ncomp = (m * m * m - m) / 6 + m * (m + 2) + 1;

  // The four densities do not change from one component to the next.
  const MoMatrix* sets[4] = {&ca1, &cb1, &ca2, &cb2};
  const int counts[4] = {h1, h2, h3, h4};
  MoMatrix p[4];
  for (int k = 0; k < 4; ++k) {
    p[k] = make_matrix(n, "MULTIPOLE");
    density_triangle(*sets[k], counts[k], nullptr, p[k]);
  }
  MoMatrix d = make_matrix(n, "MULTIPOLE");
  double nuclear[21] = {}, elec1[21] = {}, elec2[21] = {};
  for (int j = 2; j <= ncomp; ++j) {
    vantor::ioscr(d.data(), n * n, "READ", "MOME", j);
    // Subtracted for the electrons' negative charge; sets 0 and 1 add up to state I, sets 2 and 3
    // to state II.
    for (int k = 0; k < 4; ++k) (k < 2 ? elec1 : elec2)[j] -= traatb(p[k].data(), d.data(), n, n);
  }

  for (int k = 1; k <= m; ++k)
    for (int lx = k; lx >= 0; --lx)
      for (int ly = k - lx; ly >= 0; --ly) {
        const int lz = k - lx - ly;
        // ipt has to number the exponents as the "MOME" records are numbered, because nuclear[j]
        // and the electronic sums are added component by component.
        const int j = imoleculed.ipt(lx, ly, lz);
        for (int a = 1; a <= imoleculed.natom; ++a)
          nuclear[j] += rmolecule.zatom(a) * power(rmolecule.coord(1, a), lx) * power(rmolecule.coord(2, a), ly) *
                        power(rmolecule.coord(3, a), lz);
      }

  double factor[4] = {0, rmolecule.debye, 0, 0};
  // Each further order carries one more length to convert, so the octupole factor is debye divided
  // twice by bohrang.
  for (int k = 2; k <= 3; ++k) factor[k] = factor[k - 1] / rmolecule.bohrang;
  for (int j = 2; j <= ncomp; ++j) {
    const double f = factor[order_of(j)];
    nuclear[j] *= f;
    elec1[j] *= f;
    elec2[j] *= f;
  }
  write_table("MOMENTS IN DEBYES OF THE I STATE:", ncomp, nuclear, elec1);
  write_table("MOMENTS IN DEBYES OF THE II STATE:", ncomp, nuclear, elec2);
}

}  // namespace twostate
