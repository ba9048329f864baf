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

#include <cstddef>
#include <type_traits>

#include "fock/overlap_tables.h"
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

// How the overlaps of a pair of two elements are found, fixed by the two
// labels and t alone: the row-pair case, whether a table serves it, and the
// t that the formulas use. The kinds whose first atom in the formulas is b
// (a of a higher row than b) carry t replaced by -t, the ratio of b against
// a.
enum class PairKind : unsigned char {
  none,                 // a label outside the three rows
  first_first_table,    // H-H
  first_second_table,   // H-C at the tabulated ratio
  second_first_table,   // C-H
  first_second,         // H with another second-row atom
  second_first,         // the same, hydrogen b (t replaced)
  second_second_table,  // C-C
  second_second_equal,  // N-N, O-O, F-F
  second_second,
  second_third,
  third_second,         // t replaced
  third_third_equal,
  third_third,
  first_third,
  third_first,          // t replaced
};

struct PairRule {
  PairKind kind = PairKind::none;
  double t = 0.0;   // as the formulas take it
  double tw = 0.0;  // the t part of the formulas' normalisation factor
};

// Hydrogen-hydrogen, hydrogen-carbon (either order, at the tabulated ratio)
// and carbon-carbon pairs are read from the overlap tables at the midpoint
// of p's interval; equal exponents (|t| < 1e-10) take the A_k-only forms.
PairRule pair_rule(int La, int Lb, double t);

constexpr int rows_of(PairKind k) {
  return k == PairKind::first_first_table || k == PairKind::first_second_table ||
                 k == PairKind::first_second || k == PairKind::first_third
             ? 1
             : 4;
}
constexpr int cols_of(PairKind k) {
  return k == PairKind::first_first_table || k == PairKind::second_first_table ||
                 k == PairKind::second_first || k == PairKind::third_first
             ? 1
             : 4;
}

// Calls f(std::integral_constant<PairKind, k>{}) for a kind other than none,
// so that code can be written once per kind and chosen at run time.
template <class F>
void with_kind(PairKind k, F&& f) {
  using K = PairKind;
  switch (k) {
    case K::none: return;
    case K::first_first_table: return f(std::integral_constant<K, K::first_first_table>{});
    case K::first_second_table: return f(std::integral_constant<K, K::first_second_table>{});
    case K::second_first_table: return f(std::integral_constant<K, K::second_first_table>{});
    case K::first_second: return f(std::integral_constant<K, K::first_second>{});
    case K::second_first: return f(std::integral_constant<K, K::second_first>{});
    case K::second_second_table: return f(std::integral_constant<K, K::second_second_table>{});
    case K::second_second_equal: return f(std::integral_constant<K, K::second_second_equal>{});
    case K::second_second: return f(std::integral_constant<K, K::second_second>{});
    case K::second_third: return f(std::integral_constant<K, K::second_third>{});
    case K::third_second: return f(std::integral_constant<K, K::third_second>{});
    case K::third_third_equal: return f(std::integral_constant<K, K::third_third_equal>{});
    case K::third_third: return f(std::integral_constant<K, K::third_third>{});
    case K::first_third: return f(std::integral_constant<K, K::first_third>{});
    case K::third_first: return f(std::integral_constant<K, K::third_first>{});
  }
}

// The table kinds, whose index a caller needs to find.
constexpr bool reads_tables(PairKind k) {
  return k == PairKind::first_first_table || k == PairKind::first_second_table ||
         k == PairKind::second_first_table || k == PairKind::second_second_table;
}

// Bond-frame overlaps of a pair of kind K at p, into S as zero-initialised;
// P is p's table index (overlap_table_index), read by the table kinds only.
// Pairs whose overlaps lie below exp(-700) (exp(-p) underflowing, or
// p |t| > 700 where cosh overflows) leave S zero.
template <PairKind K>
inline void overlaps(const double& p, int P, const PairRule& r, PairOverlaps& S) {
  using Kd = PairKind;
  if constexpr (reads_tables(K)) overlap_entry_ready(P);
  if constexpr (K == Kd::first_first_table) {
    S.ss = _1S1S[P];
  } else if constexpr (K == Kd::first_second_table || K == Kd::second_first_table) {
    S.ss = _1S2S_hc[P];
    (K == Kd::first_second_table ? S.sp : S.ps) = _1S2Sig_hc[P];
  } else if constexpr (K == Kd::first_second) {
    first_second(p, r.t, r.tw, S.ss, S.sp);
  } else if constexpr (K == Kd::second_first) {
    first_second(p, r.t, r.tw, S.ss, S.ps);
  } else if constexpr (K == Kd::second_second_table) {
    S.ss = _2S2S[P];
    S.sp = _2S2Sig[P];
    S.sigma = _2Sig2Sig[P];
    S.pi = _2Pi2Pi[P];
    S.ps = S.sp;
  } else if constexpr (K == Kd::second_second_equal) {
    second_second_equal(p, S);
  } else if constexpr (K == Kd::second_second) {
    second_second(p, r.t, r.tw, S);
  } else if constexpr (K == Kd::second_third) {
    second_third(p, r.t, r.tw, S.ss, S.sp, S.ps, S.sigma, S.pi);
  } else if constexpr (K == Kd::third_second) {
    second_third(p, r.t, r.tw, S.ss, S.ps, S.sp, S.sigma, S.pi);
  } else if constexpr (K == Kd::third_third_equal) {
    third_third_equal(p, S);
  } else if constexpr (K == Kd::third_third) {
    third_third(p, r.t, r.tw, S);
  } else if constexpr (K == Kd::first_third) {
    first_third(p, r.t, r.tw, S.ss, S.sp);
  } else if constexpr (K == Kd::third_first) {
    first_third(p, r.t, r.tw, S.ss, S.ps);
  }
  (void)P;
}

// The same for a kind known at run time (nothing for none).
void pair_overlaps(const PairRule& r, const double& p, PairOverlaps& S);

// Overlaps of the pair: pair_rule and the overlaps of its kind, t left
// replaced in the caller's variable where the kind replaces it. Returns
// false, leaving S and t untouched, for a label outside the three rows.
bool pair_overlaps(const double& p, double& t, int La, int Lb,
                   PairOverlaps& S);

constexpr double f_sig = 1.267;
constexpr double f_pi = 0.585;

// Writes the beta-weighted sub-block of a pair with Rows x Cols functions (1
// or 4 each) in the block's x, y, z axes: element (i, j) at f[i * stride + j],
// rows s, px, py, pz of a and the same columns of b.
template <int Rows, int Cols>
inline void place(const PairOverlaps& S, const double& beta, const double& dx, const double& dy,
                  const double& dz, double* f, std::size_t stride) {
  double* f1 = f + stride;  // rows px, py, pz
  double* f2 = f1 + stride;
  double* f3 = f2 + stride;
  f[0] = S.ss * beta;
  if constexpr (Rows == 4) {
    f1[0] = S.ps * beta * dx;
    f2[0] = S.ps * beta * dy;
    f3[0] = S.ps * beta * dz;
  }
  if constexpr (Cols == 4) {
    f[1] = -dx * beta * S.sp;
    f[2] = -dy * beta * S.sp;
    f[3] = -dz * beta * S.sp;
  }
  if constexpr (Rows == 4 && Cols == 4) {
    const double sigma = f_sig * S.sigma * beta;
    const double pi = f_pi * S.pi * beta;
    if (dx == 0.0 && dy == 0.0) {
      // Bond exactly along z: sigma itself, not (sigma - pi) + pi. Testing
      // dz * dz == 1 instead would also catch bonds within 1e-8 rad of the
      // axis and drop their off-diagonal elements.
      f1[1] = pi, f1[2] = 0.0, f1[3] = 0.0;
      f2[1] = 0.0, f2[2] = pi, f2[3] = 0.0;
      f3[1] = 0.0, f3[2] = 0.0, f3[3] = sigma;
    } else {
      // Projection onto the bond, d_i d_j (sigma - pi) + delta_ij pi: unlike
      // the polar-angle form it keeps every digit near the z axis. The 0.0
      // added off the diagonal makes a negative zero positive.
      const double diff = sigma - pi;
      f1[1] = dx * dx * diff + pi, f1[2] = dx * dy * diff + 0.0, f1[3] = dx * dz * diff + 0.0;
      f2[1] = dy * dx * diff + 0.0, f2[2] = dy * dy * diff + pi, f2[3] = dy * dz * diff + 0.0;
      f3[1] = dz * dx * diff + 0.0, f3[2] = dz * dy * diff + 0.0, f3[3] = dz * dz * diff + pi;
    }
  }
}

struct SubBlock {
  int rows = 0;
  int cols = 0;
  double f[4][4] = {};
};

// Beta-weighted sub-block of a pair with the given function counts (1 or 4)
// in the block's x, y, z axes.
SubBlock place_pair(const PairOverlaps& S, double beta, double dx, double dy,
                    double dz, int rows, int cols);

// The same written straight into a block (row stride in doubles).
void place_pair(const PairOverlaps& S, double beta, double dx, double dy, double dz, int rows,
                int cols, double* f, std::size_t stride);

}  // namespace slater
