// Reference two-centre overlaps of normalised Slater orbitals by direct
// numerical quadrature, independent of the auxiliary-integral formulas:
//   chi = (2 zeta)^(n+1/2) / sqrt((2n)!) r^(n-1) exp(-zeta r) Y_lm
// with atom a at the origin and atom b at (0, 0, R) (bohr).
//
// Cylindrical coordinates about the bond: the angle phi is done exactly,
// the (rho, z) half-plane by a product rule. At fixed z the radial variable
// is r_a (z <= R/2) or r_b (z >= R/2), since rho d rho = r d r, which
// leaves each one-dimensional integrand smooth; z is split at 0, R/2 and R.
// Gauss-Legendre on the finite pieces, Gauss-Laguerre on the infinite ones.
#pragma once

namespace fock_test {

// The overlap kinds in the block's sign convention.
enum class Kind {
  ss,     // s of a, s of b
  ps,     // p of a pointing towards b, s of b
  sp,     // s of a, p of b pointing towards a
  sigma,  // p of a and p of b, both pointing from a to b
  pi      // parallel p orbitals perpendicular to the bond
};

struct Shell {
  int n;        // principal quantum number
  double zeta;  // bohr^-1
};

double slater_overlap(Shell a, Shell b, double R, Kind kind);

}  // namespace fock_test
