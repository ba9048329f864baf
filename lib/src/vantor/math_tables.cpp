/*
 * Fills the factorial, distance and Cartesian-to-spherical tables that other steps read. mathcon
 * comes before transc, which evaluates its coefficients through the factorials; sdist needs only
 * the atoms' coordinates, and atomdis then looks squared distances up in its table.
 */
#include "vantor/math_tables.h"

#include <cmath>

#include "vantor/records.h"

namespace vantor {
namespace {

double binomial(int n, int r) { return rmath.fact(n) / (rmath.fact(r) * rmath.fact(n - r)); }

double minus_one_to(int p) { return (p % 2 == 0) ? 1.0 : -1.0; }

// Coefficient of component (lx, ly, lz) in the real harmonic (L, m).
double spherical_coefficient(int L, int m, int lx, int ly, int lz) {
  const int a = m < 0 ? -m : m;
  const auto& f = rmath.fact;
  // Normalisation of the harmonic relative to the Cartesian component.
  const double n =
      std::sqrt(f(2 * lx) * f(2 * ly) * f(2 * lz) * f(L) * f(L - a) / (f(lx) * f(ly) * f(lz) * f(2 * L) * f(L + a))) /
      (std::pow(2.0, L) * f(L));
  // x and y together must supply a + 2j powers; a component with too few, or with the wrong
  // parity, does not occur in this harmonic.
  const int twoj = lx + ly - a;
  if (twoj < 0 || twoj % 2 != 0) return 0.0;
  const int j = twoj / 2;
  const double sqrt2 = 1.4142135623730951;
  double s = 0.0;
  // Starting at i = j keeps binomial(i, j) defined, and the upper limit keeps L - a - 2i from
  // going negative. For L = 2, m = 0 the prefactor n is 1/8: component zz sums to 12 - 4 = 8 and
  // gives 1, while xx has j = 1, sums to -4 and gives -0.5.
  for (int i = j; i <= (L - a) / 2; ++i) {
    const double outer = minus_one_to(i) * binomial(L, i) * binomial(i, j) * f(2 * L - 2 * i) / f(L - a - 2 * i);
    double inner = 0.0;
    for (int k = 0; k <= j; ++k) {
      const int p = lx - 2 * k;
      if (p < 0 || p > a) continue;
      double h = 0.0;
      // For m = 0 only p = 0 passes the test above, so h is 1; otherwise h stays 0 unless the
      // parity of a - lx suits the sign of m.
      if (m == 0 && lx % 2 == 0)
        h = minus_one_to(k - lx / 2);
      else if ((m > 0 && (a - lx) % 2 == 0) || (m < 0 && (a - lx) % 2 != 0))
        h = minus_one_to((a + 2 * k - lx) / 2) * sqrt2;
      inner += binomial(j, k) * binomial(a, p) * h;
    }
    s += outer * inner;
  }
  return n * s;
}

}  // namespace

void mathcon() {
  rmath.pi = 3.141592653589793;
  rmath.fact(0) = 1.0;
  for (int k = 1; k <= 30; ++k) rmath.fact(k) = k * rmath.fact(k - 1);
  rmath.dfac(-1) = 1.0;
  rmath.dfac(0) = 1.0;
  rmath.dfac(1) = 1.0;
  rmath.dfac(2) = 2.0;
  for (int k = 3; k <= 61; ++k) rmath.dfac(k) = k * rmath.dfac(k - 2);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) rmath.ident(i, j) = i == j ? 1.0 : 0.0;
}

void sdist() {
  const int natom = imoleculed.natom;
  for (int i = 1; i <= natom; ++i) {
    rmoleculed.dist2(i, i) = 0.0;
    for (int j = i + 1; j <= natom; ++j) {
      double d2 = 0.0;
      for (int c = 1; c <= 3; ++c) {
        const double d = rmolecule.coord(c, i) - rmolecule.coord(c, j);
        d2 += d * d;
      }
      rmoleculed.dist2(i, j) = d2;
      rmoleculed.dist2(j, i) = d2;
    }
  }
}

void atomdis(int i, int j, FArray1<double, 1, 3>& v, double& d2) {
  for (int c = 1; c <= 3; ++c) v(c) = rmolecule.coord(c, i) - rmolecule.coord(c, j);
  d2 = i == j ? 0.0 : rmoleculed.dist2(i, j);
}

void transc() {
  for (int L = 0; L <= 3; ++L) {
    int c = 0;
    for (int lx = L; lx >= 0; --lx)
      for (int ly = L - lx; ly >= 0; --ly) {
        const int lz = L - lx - ly;
        ++c;
        for (int m = -L; m <= L; ++m) rmath.sphtr(m + L + 1, c, L) = spherical_coefficient(L, m, lx, ly, lz);
      }
  }
}

}  // namespace vantor
