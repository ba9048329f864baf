#include "fock/slater_formulas.h"

#include <cmath>

#include "fock/slater_auxiliary.h"

namespace slater {
namespace {

// Cosh overflows a little above 710; the overlaps there are far below any
// printed digit, and cosh * 0 would give NaN.
constexpr double kMaxPt = 700.0;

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

}  // namespace

double first_first_equal(const double& p) {
  double A[3];
  if (!equal_aux(p, 2, A)) return 0.0;
  return (3.0 * A[2] - A[0]) * std::pow(p, 3) / 6.0;
}

void first_second(const double& p, const double& t, double& IsIIs, double& IsIIsig) {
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

void second_second_equal(const double& p, PairOverlaps& S) {
  double A[5];
  if (!equal_aux(p, 4, A)) return;
  const double p5 = std::pow(p, 5);
  S.ss = (15.0 * A[4] - 10.0 * A[2] + 3.0 * A[0]) * p5 / 360.0;
  S.sp = (5.0 * A[3] - A[1]) * p5 / 103.92304845413263;  // sqrt(10800)
  S.sigma = (5.0 * A[4] - 18.0 * A[2] + 5.0 * A[0]) * p5 / 120.0;
  S.pi = (5.0 * A[4] - 6.0 * A[2] + A[0]) * p5 / 120.0;
  S.ps = S.sp;
}

void second_second(const double& p, const double& t, PairOverlaps& S) {
  Aux X;
  if (!unequal_aux(p, t, 4, true, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double* Bb = X.Bbar;
  const double w = std::pow(1.0 - t * t, 2.5) * std::pow(p, 5);
  S.ss = (A[4] * B[0] - 2.0 * A[2] * B[2] + A[0] * B[4]) * w / 48.0;
  // s of atom 1 with p sigma of atom 2; with Bbar, p sigma of 1 with s of 2.
  auto s_sig = [A](const double* b) {
    return A[3] * (b[0] - b[2]) + A[1] * (b[4] - b[2]) + b[1] * (A[2] - A[4]) +
           b[3] * (A[2] - A[0]);
  };
  S.pi = (A[4] * (B[0] - B[2]) + A[2] * (B[4] - B[0]) + A[0] * (B[2] - B[4])) *
         w / 32.0;
  S.sigma = (B[2] * (A[0] + A[4]) - A[2] * (B[0] + B[4])) * w / 16.0;
  S.sp = s_sig(B) * w / 27.712812921102035;   // sqrt(768)
  S.ps = s_sig(Bb) * w / 27.712812921102035;  // centres exchanged
}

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

void third_third_equal(const double& p, PairOverlaps& S) {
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
}

void third_third(const double& p, const double& t, PairOverlaps& S) {
  Aux X;
  if (!unequal_aux(p, t, 6, true, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double* Bb = X.Bbar;
  const double w = std::pow(1.0 - t * t, 3.5) * std::pow(p, 7);
  S.ss = (A[6] * B[0] - 3.0 * A[4] * B[2] + 3.0 * A[2] * B[4] - A[0] * B[6]) *
         w / 1440.0;
  // s of atom 1 with p sigma of atom 2; with Bbar, p sigma of 1 with s of 2.
  auto s_sig = [A](const double* b) {
    return A[5] * (b[0] - b[2]) - A[6] * b[1] + A[4] * (b[1] + 2.0 * b[3]) +
           2.0 * A[3] * (b[4] - b[2]) - A[2] * (2.0 * b[3] + b[5]) +
           A[1] * (b[4] - b[6]) + A[0] * b[5];
  };
  S.pi = (A[6] * (B[0] - B[2]) + A[4] * (2.0 * B[4] - B[0] - B[2]) +
          A[2] * (2.0 * B[2] - B[4] - B[6]) + A[0] * (B[6] - B[4])) *
         w / 960.0;
  S.sigma = (A[6] * B[2] - A[4] * (B[0] + 2.0 * B[4]) +
             A[2] * (2.0 * B[2] + B[6]) - A[0] * B[4]) *
            w / 480.0;
  S.sp = s_sig(B) * w / 831.384387633061;   // sqrt(691200)
  S.ps = s_sig(Bb) * w / 831.384387633061;  // centres exchanged
}

}  // namespace slater
