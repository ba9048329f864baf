/*
 * Brings contracted Cartesian Gaussians to unit self-overlap in two steps joined by the
 * coefficient table. norgtf scales the coefficients in place, so a second call would scale them
 * again; norsto then sums the scaled values into one norm per shell and derives a factor for each
 * component.
 */
#include "vantor/normalisation.h"

#include <cmath>

#include "recio/format.h"
#include "vantor/fileio.h"
#include "vantor/readbas.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace vantor {

void norgtf() {
  if (lmolecule.ltdb) return;
  const double pi = rmath.pi;
  for (int k = 1; k <= imoleculed.nshell; ++k) {
    const int l = imoleculed.shl(k);
    for (int p = imoleculed.shpr1(k); p <= imoleculed.shpr2(k); ++p) {
      const double a = rmoleculed.expo(p);
      rmolecule.ccoef(p) *= std::pow(2.0 / pi, 0.75) * std::pow(2.0, l) * std::pow(std::pow(a, 2 * l + 3), 0.25);
    }
  }
}

void norsto() {
  rmoleculed.aonorm.fill(0.0);
  if (lmolecule.ltdb) {
    rmoleculed.aonorm.fill(1.0);
    return;
  }
  const double pi = rmath.pi;
  int ao = 0;
  for (int iat = 1; iat <= imoleculed.natom; ++iat) {
    // A first shell of 0 skips the atom before any shell table is read.
    for (int k = imoleculed.atsh1(iat); k >= 1 && k <= imoleculed.atsh2(iat); ++k) {
      const int l = imoleculed.shl(k);
      double s = 0.0;
      for (int p = imoleculed.shpr1(k); p <= imoleculed.shpr2(k); ++p)
        for (int q = imoleculed.shpr1(k); q <= imoleculed.shpr2(k); ++q)
          s += rmolecule.ccoef(p) * rmolecule.ccoef(q) * (std::pow(pi, 1.5) / std::pow(2.0, l)) /
               std::pow(rmoleculed.expo(p) + rmoleculed.expo(q), l + 1.5);
      // Negating s > 0 also catches a NaN sum, which s <= 0 would let through.
      if (!(s > 0.0) || !std::isfinite(s))
        fail({"", recio::Line().a(" NORSTO: SHELL").i(k, 5).a(" OF ATOM").i(iat, 5).a(" HAS NO POSITIVE NORM").str() +
                      (shell_line(k) > 0 ? at_line(shell_line(k), kBasisFile) : " (" + std::string(kBasisFile) + ")")});
      for (int lx = l; lx >= 0; --lx)
        for (int ly = l - lx; ly >= 0; --ly) {
          const int lz = l - lx - ly;
          // For l = 2 the order is xx, xy, xz, yy, yz, zz; xx gets 1/sqrt(3 s), xy 1/sqrt(s).
          rmoleculed.aonorm(++ao) =
              1.0 / std::sqrt(rmath.dfac(2 * lx - 1) * s * rmath.dfac(2 * ly - 1) * rmath.dfac(2 * lz - 1));
        }
    }
  }
}

}  // namespace vantor
