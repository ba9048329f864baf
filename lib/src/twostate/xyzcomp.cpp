#include <cmath>
#include <complex>
#include <string>

#include "recio/format.h"
#include "twostate/coupling_report.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

using vantor::report;
using Complex = std::complex<double>;

void component_table(const double au[3], const double cm[3]) {
  static const char* const labels[3] = {" X ", " Y ", " Z "};
  report(" " + std::string(42, '-'));
  report(" " + std::string(15, ' ') + "A.U." + std::string(15, ' ') + "CM-1");
  report("");
  for (int c = 0; c < 3; ++c) report(recio::Line().a(labels[c]).f(au[c], 20, 9).f(cm[c], 20, 9).str());
}

void titled_table(const char* title, const double au[3], const double cm[3]) {
  report("");
  report(std::string(" ") + title);
  component_table(au, cm);
}

void cartesian_tables() {
  const auto& r = vantor::rmoleculed;
  double au1[3], cm1[3], au2[3], cm2[3], aut[3], cmt[3];
  for (int c = 0; c < 3; ++c) {
    au1[c] = r.soc1au(c + 1), cm1[c] = r.soc1cm(c + 1);
    au2[c] = r.soc2au(c + 1), cm2[c] = r.soc2cm(c + 1);
    aut[c] = au1[c] + au2[c], cmt[c] = cm1[c] + cm2[c];
  }
  titled_table("ONE ELECTRON SOC CONTRIBUTION:", au1, cm1);
  if (vantor::lmolecule.ltwo) titled_table("TWO ELECTRON SOC CONTRIBUTION:", au2, cm2);
  titled_table("TOTAL:", aut, cmt);
}

// Components 1 (MS(II) = MS(I) - 1), 2 (MS(II) = MS(I) + 1) and 3 (equal
// MS) of one column of the report, from its x, y, z values in cm-1, such
// that the rows are <I, MS(I)| H |II, MS(II)>, state I the bra, as the
// determinant couplings were formed. In h.s = h_z s_z + (h_- s_+ + h_+ s_-)/2
// a ket one below the bra in MS is reached by s_+ alone, which comes with
// h_- = h_x - i h_y; a ket one above by s_-, with h_+ = h_x + i h_y. Under
// the row weight -CG/N(k) these become -x + iy and x + iy (for a doublet
// pair: rows z, -z, x - iy, x + iy). A sign of y the other way round
// prints the conjugate, <II| H |I>.
struct Spherical {
  Complex k[3];
};

Spherical spherical(double x, double y, double z) { return {{Complex(-x, y), Complex(x, y), Complex(z, 0.0)}}; }

void heads() {
  report("");
  report("");
  report(" " + std::string(30, '*'));
  report(" *** MATRIX ELEMENTS (CM-1) ***");
  report(" " + std::string(30, '*'));
  report("");
  report("  (I-STATE) (II-STATE)" + std::string(12, ' ') + "1-el" + std::string(20, ' ') + "2-el" +
         std::string(19, ' ') + "TOTAL");
  std::string ri;
  for (int k = 0; k < 3; ++k) ri += std::string(k == 0 ? "" : "           ") + "R" + std::string(11, ' ') + "I";
  report("      MS        MS" + std::string(12, ' ') + ri);
  report(" " + std::string(94, '-'));
}

void row(int two_ms1, int two_ms2, const Complex e[3]) {
  recio::Line l;
  l.x(4).f(two_ms1 / 2.0, 5, 2).x(5).f(two_ms2 / 2.0, 5, 2).x(3);
  for (int c = 0; c < 3; ++c) l.f(e[c].real(), 12, 4).f(e[c].imag(), 12, 4);
  report(l.str());
}

}  // namespace

void xyzcomp() {
  auto& r = vantor::rmoleculed;
  for (int c = 1; c <= 3; ++c) {
    r.soc1au(c) *= 0.5;
    r.soc1cm(c) *= 0.5;
  }
  if (vantor::imolecule.mult1 != 1 || vantor::imolecule.mult2 != 1) {
    matrelem();
    return;
  }
  cartesian_tables();
}

void matrelem() {
  const int s1 = vantor::imolecule.mult1 - 1, s2 = vantor::imolecule.mult2 - 1;  // 2 S
  double norm[3] = {0.0, 0.0, 0.0};
  if (vantor::imolecule.isdisc == 0) {
    norm[2] = clebsch(s2, 2, s2, 0, s1, s1);
    norm[0] = norm[1] = -std::sqrt(double(s1)) * clebsch(s2, 2, s2, -2, s1, s1 - 2);
  } else if (vantor::imolecule.isdisc == 2) {
    norm[0] = norm[1] = clebsch(s2, 2, s2, -2, s1, s1);
    norm[2] = std::sqrt(double(s2)) * clebsch(s2, 2, s1, 0, s1, s1) / 2.0;
  }
  heads();
  if (norm[0] == 0.0 || norm[1] == 0.0 || norm[2] == 0.0) vantor::fail(" MATRELEM: NORMALIZATION = 0");

  const auto& r = vantor::rmoleculed;
  const Spherical one = spherical(r.soc1cm(1), r.soc1cm(2), r.soc1cm(3));
  const Spherical two = spherical(r.soc2cm(1), r.soc2cm(2), r.soc2cm(3));
  const Spherical total = spherical(r.soc1cm(1) + r.soc2cm(1), r.soc1cm(2) + r.soc2cm(2), r.soc1cm(3) + r.soc2cm(3));

  // First the rows of equal MS, then those that differ by one.
  for (int block = 0; block < 2; ++block) {
    report("");
    for (int m1 = s1; m1 >= -s1; m1 -= 2)
      for (int m2 = s2; m2 >= -s2; m2 -= 2) {
        const int d = (m2 - m1) / 2;
        int k;
        double w;
        if (block == 0 && d == 0) {
          k = 2;
          w = clebsch(s2, 2, m2, 0, s1, m1) / norm[2];
        } else if (block == 1 && (d == -1 || d == 1)) {
          // (-1)^d = -1 for both values of d.
          k = d == -1 ? 0 : 1;
          w = -clebsch(s2, 2, m2, -2 * d, s1, m1) / norm[k];
        } else {
          continue;
        }
        const Complex e[3] = {one.k[k] * w, two.k[k] * w, total.k[k] * w};
        row(m1, m2, e);
      }
  }
}

}  // namespace twostate
