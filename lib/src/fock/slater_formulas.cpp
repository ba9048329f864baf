#include "fock/slater_formulas.h"

#include <cmath>

#include "fock/slater_auxiliary.h"

namespace slater {
namespace {

// Cosh overflows a little above 710; the overlaps there are far below any
// printed digit, and cosh * 0 would give NaN.
constexpr double kMaxPt = 700.0;

// Auxiliary integrals A_0..A_N(p) and B_0..B_N(x), x = p t, with the
// exchanged-centre values Bbar_k = B_k(-x), all from one exp, cosh, sinh.
struct Aux {
  double A[7];
  double B[7];
  double Bbar[7];
};

// A_0..A_N from the shared reciprocal powers, each by its own closed sum.
template <int N>
void fill_A(const double* q, const double& e, double* A) {
  A[0] = A0(q, e);
  A[1] = A1(q, e);
  A[2] = A2(q, e);
  if constexpr (N >= 3) A[3] = A3(q, e);
  if constexpr (N >= 4) A[4] = A4(q, e);
  if constexpr (N >= 5) A[5] = A5(q, e);
  if constexpr (N >= 6) A[6] = A6(q, e);
}

template <int N>
void fill_B(const double& c, const double& s, const double* q, double* B) {
  B[0] = B0(c, s, q);
  B[1] = B1(c, s, q);
  B[2] = B2(c, s, q);
  B[3] = B3(c, s, q);
  if constexpr (N >= 4) B[4] = B4(c, s, q);
  if constexpr (N >= 5) B[5] = B5(c, s, q);
  if constexpr (N >= 6) B[6] = B6(c, s, q);
}

// False when the pair's overlaps vanish to double precision. Bbar is
// filled only when asked for (the pairs of two atoms of the same row).
template <int N, bool Exchanged>
bool unequal_aux(const double& p, const double& t, Aux& X) {
  const double EXP = std::exp(-p);
  const double pt = p * t;
  if (EXP == 0.0 || Abs(pt) > kMaxPt) return false;
  double q[7];
  double qx[7];
  reciprocal_powers(p, N, q);
  reciprocal_powers(pt, N, qx);
  const double cos_h = std::cosh(pt);
  const double sin_h = std::sinh(pt);
  fill_A<N>(q, EXP, X.A);
  fill_B<N>(cos_h, sin_h, qx, X.B);
  if constexpr (Exchanged) {
    double qbar[7];
    for (int m = 0; m <= N; ++m) qbar[m] = (m % 2 == 0) ? -qx[m] : qx[m];
    const double sin_hbar = -sin_h;  // sinh(-x); cosh(-x) = cos_h
    fill_B<N>(cos_h, sin_hbar, qbar, X.Bbar);
  }
  return true;
}

// A_0..A_N(p) alone, for equal exponents.
template <int N>
bool equal_aux(const double& p, double* A) {
  const double EXP = std::exp(-p);
  if (EXP == 0.0) return false;
  double q[7];
  reciprocal_powers(p, N, q);
  fill_A<N>(q, EXP, A);
  return true;
}

}  // namespace

double first_first_equal(const double& p) {
  double A[3];
  if (!equal_aux<2>(p, A)) return 0.0;
  return (3.0 * A[2] - A[0]) * std::pow(p, 3) / 6.0;
}

double first_second_tw(const double& t) { return std::pow(1.0 + t, 1.5) * std::pow(1.0 - t, 2.5); }
double first_third_tw(const double& t) { return std::pow(1.0 + t, 1.5) * std::pow(1.0 - t, 3.5); }
double second_second_tw(const double& t) { return std::pow(1.0 - t * t, 2.5); }
double second_third_tw(const double& t) { return std::pow(1.0 + t, 2.5) * std::pow(1.0 - t, 3.5); }
double third_third_tw(const double& t) { return std::pow(1.0 - t * t, 3.5); }

void first_second(const double& p, const double& t, const double& tw, double& IsIIs,
                  double& IsIIsig) {
  Aux X;
  if (!unequal_aux<3, false>(p, t, X)) {
    IsIIs = IsIIsig = 0.0;
    return;
  }
  const double* A = X.A;
  const double* B = X.B;
  // w = (1 + t)^1.5 (1 - t)^2.5, applied before p^4
  const double p4 = std::pow(p, 4);
  IsIIs = (A[3] * B[0] - A[2] * B[1] - A[1] * B[2] + A[0] * B[3]) * tw * p4 /
          13.856406460551018;  // sqrt(192)
  IsIIsig = (A[2] * B[0] - A[3] * B[1] + A[1] * B[3] - A[0] * B[2]) * tw * p4 / 8.0;
}

void first_third(const double& p, const double& t, const double& tw, double& IsIIIs,
                 double& IsIIIsig) {
  Aux X;
  if (!unequal_aux<4, false>(p, t, X)) {
    IsIIIs = IsIIIsig = 0.0;
    return;
  }
  const double* A = X.A;
  const double* B = X.B;
  const double w = tw * std::pow(p, 5);  // (1 + t)^1.5 (1 - t)^3.5 p^5
  IsIIIs = (A[4] * B[0] - 2.0 * A[3] * B[1] + 2.0 * A[1] * B[3] - A[0] * B[4]) *
           w / 75.8946638440411;  // sqrt(5760)
  IsIIIsig = (A[3] * (B[0] + B[2]) - A[1] * (B[2] + B[4]) -
              B[1] * (A[2] + A[4]) + B[3] * (A[0] + A[2])) *
             w / 43.81780460041329;  // sqrt(1920)
}

void second_second_equal(const double& p, PairOverlaps& S) {
  double A[5];
  if (!equal_aux<4>(p, A)) return;
  const double p5 = std::pow(p, 5);
  S.ss = (15.0 * A[4] - 10.0 * A[2] + 3.0 * A[0]) * p5 / 360.0;
  S.sp = (5.0 * A[3] - A[1]) * p5 / 103.92304845413263;  // sqrt(10800)
  S.sigma = (5.0 * A[4] - 18.0 * A[2] + 5.0 * A[0]) * p5 / 120.0;
  S.pi = (5.0 * A[4] - 6.0 * A[2] + A[0]) * p5 / 120.0;
  S.ps = S.sp;
}

void second_second(const double& p, const double& t, const double& tw, PairOverlaps& S) {
  Aux X;
  if (!unequal_aux<4, true>(p, t, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double* Bb = X.Bbar;
  const double w = tw * std::pow(p, 5);  // (1 - t^2)^2.5 p^5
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

void second_third(const double& p, const double& t, const double& tw, double& ss,
                  double& s_sig, double& sig_s, double& sigma, double& pi) {
  Aux X;
  if (!unequal_aux<5, false>(p, t, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double w = tw * std::pow(p, 6);  // (1 + t)^2.5 (1 - t)^3.5 p^6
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
  if (!equal_aux<6>(p, A)) return;
  const double p7 = std::pow(p, 7);
  S.ss = (35.0 * A[6] - 35.0 * A[4] + 21.0 * A[2] - 5.0 * A[0]) * p7 / 25200.0;
  S.sp = (35.0 * A[5] - 14.0 * A[3] + 3.0 * A[1]) * p7 /
         21823.84017536785;  // sqrt(476280000)
  S.sigma =
      (35.0 * A[6] - 147.0 * A[4] + 85.0 * A[2] - 21.0 * A[0]) * p7 / 25200.0;
  S.pi = (35.0 * A[6] - 49.0 * A[4] + 17.0 * A[2] - 3.0 * A[0]) * p7 / 25200.0;
  S.ps = S.sp;
}

void third_third(const double& p, const double& t, const double& tw, PairOverlaps& S) {
  Aux X;
  if (!unequal_aux<6, true>(p, t, X)) return;
  const double* A = X.A;
  const double* B = X.B;
  const double* Bb = X.Bbar;
  const double w = tw * std::pow(p, 7);  // (1 - t^2)^3.5 p^7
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
