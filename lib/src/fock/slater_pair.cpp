#include "fock/slater_pair.h"

#include <cmath>

#include "fock/overlap_tables.h"
#include "fock/slater_auxiliary.h"

namespace slater {
namespace {

constexpr double TOLL = 1e-10;

// Cosh overflows a little above 710; the overlaps there are far below any
// printed digit, and cosh * 0 would give NaN.
constexpr double kMaxPt = 700.0;

bool equal_exponents(const double& t) { return -TOLL < t && t < TOLL; }

bool hydrogen_carbon_ratio(const double& t) {
  return Abs(t + 0.1504424778761062) < TOLL;
}

using AFn = double (*)(const double*, const double&);
using BFn = double (*)(const double&, const double&, const double*);
constexpr AFn kA[7] = {A0, A1, A2, A3, A4, A5, A6};
constexpr BFn kB[7] = {B0, B1, B2, B3, B4, B5, B6};

// Auxiliary integrals A_0..A_n(p) and B_0..B_n(x), x = p t, with the
// exchanged-centre values Bbar_k = B_k(-x), all from one exp, cosh, sinh.
struct Aux {
  double A[7];
  double B[7];
  double Bbar[7];
};

// False when the pair's overlaps vanish to double precision. Bbar is
// filled only when asked for (the pairs of two atoms of the same row).
bool unequal_aux(const double& p, const double& t, int n, bool exchanged, Aux& X) {
  const double EXP = std::exp(-p);
  const double pt = p * t;
  if (EXP == 0.0 || Abs(pt) > kMaxPt) return false;
  double q[7];
  double qx[7];
  reciprocal_powers(p, n, q);
  reciprocal_powers(pt, n, qx);
  const double cos_h = std::cosh(pt);
  const double sin_h = std::sinh(pt);
  double qbar[7];
  for (int m = 0; m <= n; ++m) qbar[m] = (m % 2 == 0) ? -qx[m] : qx[m];
  const double sin_hbar = -sin_h;  // sinh(-x); cosh(-x) = cos_h
  for (int k = 0; k <= n; ++k) {
    X.A[k] = kA[k](q, EXP);
    X.B[k] = kB[k](cos_h, sin_h, qx);
    if (exchanged) X.Bbar[k] = kB[k](cos_h, sin_hbar, qbar);
  }
  return true;
}

// A_0..A_n(p) alone, for equal exponents.
bool equal_aux(const double& p, int n, double* A) {
  const double EXP = std::exp(-p);
  if (EXP == 0.0) return false;
  double q[7];
  reciprocal_powers(p, n, q);
  for (int k = 0; k <= n; ++k) A[k] = kA[k](q, EXP);
  return true;
}

// Hydrogen (first) with a second-row atom: (ss, s-sigma of the second).
void first_second(const double& p, const double& t, int P, double& IsIIs,
                  double& IsIIsig) {
  if (hydrogen_carbon_ratio(t)) {
    IsIIs = _1S2S_hc[P];
    IsIIsig = _1S2Sig_hc[P];
    return;
  }
  Aux X;
  if (!unequal_aux(p, t, 3, false, X)) {
    IsIIs = IsIIsig = 0.0;
    return;
  }
  const double* A = X.A;
  const double* B = X.B;
  const double w = std::pow(1.0 + t, 1.5) * std::pow(1.0 - t, 2.5);
  IsIIs = (A[3] * B[0] - A[2] * B[1] - A[1] * B[2] + A[0] * B[3]) * w *
          std::pow(p, 4) / 13.856406460551018;  // sqrt(192)
  IsIIsig = (A[2] * B[0] - A[3] * B[1] + A[1] * B[3] - A[0] * B[2]) * w *
            std::pow(p, 4) / 8.0;
}

// Hydrogen (first) with a third-row atom: (ss, s-sigma of the second).
void first_third(const double& p, const double& t, double& IsIIIs,
                 double& IsIIIsig) {
  Aux X;
  if (!unequal_aux(p, t, 4, false, X)) {
    IsIIIs = IsIIIsig = 0.0;
    return;
  }
  const double* A = X.A;
  const double* B = X.B;
  const double w =
      std::pow(1.0 + t, 1.5) * std::pow(1.0 - t, 3.5) * std::pow(p, 5);
  IsIIIs = (A[4] * B[0] - 2.0 * A[3] * B[1] + 2.0 * A[1] * B[3] - A[0] * B[4]) *
           w / 75.8946638440411;  // sqrt(5760)
  IsIIIsig = (A[3] * (B[0] + B[2]) - A[1] * (B[2] + B[4]) -
              B[1] * (A[2] + A[4]) + B[3] * (A[0] + A[2])) *
             w / 43.81780460041329;  // sqrt(1920)
}

// Two second-row atoms, a first.
void second_second(const double& p, const double& t, int P, int La,
                   PairOverlaps& S) {
  if (equal_exponents(t)) {
    if (La == 5) {
      S.ss = _2S2S[P];
      S.sp = _2S2Sig[P];
      S.sigma = _2Sig2Sig[P];
      S.pi = _2Pi2Pi[P];
    } else {
      double A[5];
      if (!equal_aux(p, 4, A)) return;
      const double p5 = std::pow(p, 5);
      S.ss = (15.0 * A[4] - 10.0 * A[2] + 3.0 * A[0]) * p5 / 360.0;
      S.sp = (5.0 * A[3] - A[1]) * p5 / 103.92304845413263;  // sqrt(10800)
      S.sigma = (5.0 * A[4] - 18.0 * A[2] + 5.0 * A[0]) * p5 / 120.0;
      S.pi = (5.0 * A[4] - 6.0 * A[2] + A[0]) * p5 / 120.0;
    }
    S.ps = S.sp;
    return;
  }
  Aux X;
  if (!unequal_aux(p, t, 4, true, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double* Bb = X.Bbar;
  const double w = std::pow(1.0 - t * t, 2.5) * std::pow(p, 5);
  S.ss = (A[4] * B[0] - 2.0 * A[2] * B[2] + A[0] * B[4]) * w / 48.0;
  S.sp = (A[3] * (B[0] - B[2]) + A[1] * (B[4] - B[2]) + B[1] * (A[2] - A[4]) +
          B[3] * (A[2] - A[0])) *
         w / 27.712812921102035;  // sqrt(768)
  S.pi = (A[4] * (B[0] - B[2]) + A[2] * (B[4] - B[0]) + A[0] * (B[2] - B[4])) *
         w / 32.0;
  S.sigma = (B[2] * (A[0] + A[4]) - A[2] * (B[0] + B[4])) * w / 16.0;
  // p of a with s of b: the s-sigma bracket with the centres exchanged.
  S.ps = (A[3] * (Bb[0] - Bb[2]) + A[1] * (Bb[4] - Bb[2]) +
          Bb[1] * (A[2] - A[4]) + Bb[3] * (A[2] - A[0])) *
         w / 27.712812921102035;
}

// Second-row first atom with a third-row second atom. s_sig: 2s of the
// first with 3p sigma of the second; sig_s: 2p sigma of the first with 3s
// of the second.
void second_third(const double& p, const double& t, double& ss, double& s_sig,
                  double& sig_s, double& sigma, double& pi) {
  Aux X;
  if (!unequal_aux(p, t, 5, false, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double w =
      std::pow(1.0 + t, 2.5) * std::pow(1.0 - t, 3.5) * std::pow(p, 6);
  ss = (A[5] * B[0] - A[4] * B[1] - 2.0 * A[3] * B[2] + 2.0 * A[2] * B[3] +
        A[1] * B[4] - A[0] * B[5]) *
       w / 262.9068276024797;  // sqrt(69120)
  pi = (A[5] * (B[0] - B[2]) + A[4] * (B[3] - B[1]) + A[3] * (B[4] - B[0]) +
        A[2] * (B[1] - B[5]) + A[1] * (B[2] - B[4]) + A[0] * (B[5] - B[3])) *
       w / 175.27121840165316;  // sqrt(30720)
  s_sig = (A[4] * B[0] - A[5] * B[1] + 2.0 * A[3] * B[3] - 2.0 * A[2] * B[2] -
           A[1] * B[5] + A[0] * B[4]) *
          w / 151.7893276880822;  // sqrt(23040)
  sig_s = (A[4] * (B[0] - 2.0 * B[2]) + A[1] * (2.0 * B[3] - B[5]) +
           B[1] * (A[5] - 2.0 * A[3]) + B[4] * (2.0 * A[2] - A[0])) *
          w / 151.7893276880822;
  sigma = (A[2] * (B[1] + B[5]) - A[3] * (B[0] + B[4]) - B[3] * (A[0] + A[4]) +
           B[2] * (A[1] + A[5])) *
          w / 87.63560920082658;  // sqrt(7680)
}

// Two third-row atoms, a first.
void third_third(const double& p, const double& t, PairOverlaps& S) {
  if (equal_exponents(t)) {
    double A[7];
    if (!equal_aux(p, 6, A)) return;
    const double p7 = std::pow(p, 7);
    S.ss = (35.0 * A[6] - 35.0 * A[4] + 21.0 * A[2] - 5.0 * A[0]) * p7 / 25200.0;
    S.sp = (35.0 * A[5] - 14.0 * A[3] + 3.0 * A[1]) * p7 /
           21823.84017536785;  // sqrt(476280000)
    S.sigma =
        (35.0 * A[6] - 147.0 * A[4] + 85.0 * A[2] - 21.0 * A[0]) * p7 / 25200.0;
    S.pi = (35.0 * A[6] - 49.0 * A[4] + 17.0 * A[2] - 3.0 * A[0]) * p7 / 25200.0;
    S.ps = S.sp;
    return;
  }
  Aux X;
  if (!unequal_aux(p, t, 6, true, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double* Bb = X.Bbar;
  const double w = std::pow(1.0 - t * t, 3.5) * std::pow(p, 7);
  S.ss = (A[6] * B[0] - 3.0 * A[4] * B[2] + 3.0 * A[2] * B[4] - A[0] * B[6]) *
         w / 1440.0;
  S.sp = (A[5] * (B[0] - B[2]) - A[6] * B[1] + A[4] * (B[1] + 2.0 * B[3]) +
          2.0 * A[3] * (B[4] - B[2]) - A[2] * (2.0 * B[3] + B[5]) +
          A[1] * (B[4] - B[6]) + A[0] * B[5]) *
         w / 831.384387633061;  // sqrt(691200)
  S.pi = (A[6] * (B[0] - B[2]) + A[4] * (2.0 * B[4] - B[0] - B[2]) +
          A[2] * (2.0 * B[2] - B[4] - B[6]) + A[0] * (B[6] - B[4])) *
         w / 960.0;
  S.sigma = (A[6] * B[2] - A[4] * (B[0] + 2.0 * B[4]) +
             A[2] * (2.0 * B[2] + B[6]) - A[0] * B[4]) *
            w / 480.0;
  S.ps = (A[5] * (Bb[0] - Bb[2]) - A[6] * Bb[1] + A[4] * (Bb[1] + 2.0 * Bb[3]) +
          2.0 * A[3] * (Bb[4] - Bb[2]) - A[2] * (2.0 * Bb[3] + Bb[5]) +
          A[1] * (Bb[4] - Bb[6]) + A[0] * Bb[5]) *
         w / 831.384387633061;
}

}  // namespace

bool pair_overlaps(const double& p, double& t, int La, int Lb,
                   PairOverlaps& S) {
  const int P = overlap_table_index(p);
  const Row ra = row_of(La);
  const Row rb = row_of(Lb);
  PairOverlaps R;
  if (ra == Row::first && rb == Row::first) {
    R.ss = _1S1S[P];
  } else if (ra == Row::second && rb == Row::second) {
    second_second(p, t, P, La, R);
  } else if (ra == Row::second && rb == Row::first) {
    t = -t;
    first_second(p, t, P, R.ss, R.ps);
  } else if (ra == Row::first && rb == Row::second) {
    first_second(p, t, P, R.ss, R.sp);
  } else if (ra == Row::third && rb == Row::third) {
    third_third(p, t, R);
  } else if (ra == Row::second && rb == Row::third) {
    second_third(p, t, R.ss, R.sp, R.ps, R.sigma, R.pi);
  } else if (ra == Row::third && rb == Row::second) {
    t = -t;
    second_third(p, t, R.ss, R.ps, R.sp, R.sigma, R.pi);
  } else if (ra == Row::third && rb == Row::first) {
    t = -t;
    first_third(p, t, R.ss, R.ps);
  } else if (ra == Row::first && rb == Row::third) {
    first_third(p, t, R.ss, R.sp);
  } else {
    return false;
  }
  S = R;
  return true;
}

SubBlock place_pair(const PairOverlaps& S, double beta, double dx, double dy,
                    double dz, int rows, int cols) {
  SubBlock F;
  F.rows = rows;
  F.cols = cols;
  const double d[4] = {0.0, dx, dy, dz};  // d[k] for k = 1, 2, 3
  F.f[0][0] = S.ss * beta;
  if (rows == 4)
    for (int k = 1; k <= 3; ++k) F.f[k][0] = S.ps * beta * d[k];
  if (cols == 4)
    for (int k = 1; k <= 3; ++k) F.f[0][k] = -d[k] * beta * S.sp;
  if (rows == 4 && cols == 4) {
    const double sigma = f_sig * S.sigma * beta;
    const double pi = f_pi * S.pi * beta;
    if (dx == 0.0 && dy == 0.0) {
      // Bond exactly along z: sigma itself, not (sigma - pi) + pi. Testing
      // dz * dz == 1 instead would also catch bonds within 1e-8 rad of the
      // axis and drop their off-diagonal elements.
      F.f[1][1] = pi;
      F.f[2][2] = pi;
      F.f[3][3] = sigma;
    } else {
      // Projection onto the bond, d_i d_j (sigma - pi) + delta_ij pi: unlike
      // the polar-angle form it keeps every digit near the z axis.
      const double diff = sigma - pi;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
          F.f[i][j] = d[i] * d[j] * diff + (i == j ? pi : 0.0);
    }
  }
  return F;
}

}  // namespace slater
