// Slater-orbital overlaps and Fock sub-block of one atom pair (a of
// molecule A, b of molecule B), as pure functions of the pair's parameters:
//   p = (mu_a + mu_b) R / 2,  t = (mu_a - mu_b) / (mu_a + mu_b)
// with R in bohr and the exponents mu in bohr^-1, the element labels
// (atomic number minus one) and the direction cosines d = (b - a) / R.
//
// Valence shells by row: hydrogen (label 0) 1s; second row (labels 2..8) 2s
// and 2p; third row (labels 10 and above) 3s and 3p; one exponent per atom.
// Orbitals are normalised Slater functions
//   chi = (2 mu)^(n+1/2) / sqrt((2n)!) r^(n-1) exp(-mu r) Y_lm.
//
// The bond-frame overlaps and their signs: PairOverlaps (fock/slater_formulas.h).
// Kinds a row pair does not have (p of hydrogen) are 0.
//
// The sub-block (SubBlock) has rows s, px, py, pz of a (one row for
// hydrogen) and the same columns of b, each element the overlap times the
// pair's beta (eV); the p-p part weights sigma by 1.267 and pi by 0.585.
// Pure and thread-safe once the overlap tables are built.
#pragma once

#include "fock/slater_formulas.h"

namespace slater {

enum class Row { first, second, third, none };

// Row class of an element label; labels 1 (He) and 9 (Ne) have none.
inline Row row_of(int label) {
  if (label == 0) return Row::first;
  if (label >= 2 && label <= 8) return Row::second;
  if (label >= 10) return Row::third;
  return Row::none;
}

// Valence functions of an atom in the block: one for hydrogen, else four.
inline int valence_count(int label) { return label == 0 ? 1 : 4; }

// Overlaps of the pair. For a pair whose first atom in the formulas is b
// (a of a higher row than b), t is replaced by -t, the ratio of b against
// a, and left so in the caller's variable. Returns false, leaving S
// untouched, for a label outside the three rows.
//
// Hydrogen-hydrogen, hydrogen-carbon (either order, at the tabulated ratio)
// and carbon-carbon pairs are read from the overlap tables at the midpoint
// of p's interval. Pairs whose overlaps lie below exp(-700) (exp(-p)
// underflowing, or p |t| > 700 where cosh overflows) give 0.
bool pair_overlaps(const double& p, double& t, int La, int Lb,
                   PairOverlaps& S);

struct SubBlock {
  int rows = 0;
  int cols = 0;
  double f[4][4] = {};
};

constexpr double f_sig = 1.267;
constexpr double f_pi = 0.585;

// Beta-weighted sub-block of a pair with the given function counts (1 or 4)
// in the block's x, y, z axes.
SubBlock place_pair(const PairOverlaps& S, double beta, double dx, double dy,
                    double dz, int rows, int cols);

}  // namespace slater
