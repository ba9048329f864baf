// Two-centre overlaps of normalised Slater orbitals on the bond axis, by the
// auxiliary-integral formulas (fock/slater_auxiliary.h), per row pair. No
// tables here: the overlap tables are built from these same formulas, and
// fock/slater_pair.h decides per atom pair which of the two serves.
//
// p = (mu_1 + mu_2) R / 2 and t = (mu_1 - mu_2) / (mu_1 + mu_2), atom 1 being
// the atom of the lower row (the first argument's row in each name). Kinds
// and sign convention as PairOverlaps below. Every divisor is the decimal
// constant the published couplings were computed with (the comment names
// the square root it stands for).
//
// The closed B_k forms cancel terms of order 1 / x^(k+1), x = p t: for
// nearly equal exponents at short range (|x| below about 0.1) they lose
// digits by nature; equal exponents (|t| < 1e-10) take the *_equal forms in
// A_k alone. Overlaps below exp(-700) (exp(-p) underflowing, or p |t| > 700
// where cosh overflows) are returned as 0. Pure and thread-safe.
#pragma once

namespace slater {

// Bond-frame overlaps of one atom pair (a, b), before beta:
//   ss     s of a with s of b
//   ps     p of a pointing towards b, with s of b
//   sp     s of a with p of b pointing towards a
//   sigma  p of a and p of b, both pointing from a towards b
//   pi     two parallel p orbitals perpendicular to the bond
struct PairOverlaps {
  double ss = 0.0;
  double ps = 0.0;
  double sp = 0.0;
  double sigma = 0.0;
  double pi = 0.0;
};

// The t part of a case's normalisation factor w, the same for every pair of
// two given elements; the formulas below take it precomputed (tw).
double first_second_tw(const double& t);   // (1 + t)^1.5 (1 - t)^2.5
double first_third_tw(const double& t);    // (1 + t)^1.5 (1 - t)^3.5
double second_second_tw(const double& t);  // (1 - t^2)^2.5
double second_third_tw(const double& t);   // (1 + t)^2.5 (1 - t)^3.5
double third_third_tw(const double& t);    // (1 - t^2)^3.5

// 1s-1s, equal exponents.
double first_first_equal(const double& p);
// 1s of hydrogen (atom 1) with 2s and with 2p sigma pointing towards it.
void first_second(const double& p, const double& t, const double& tw, double& IsIIs,
                  double& IsIIsig);
// 1s of hydrogen (atom 1) with 3s and with 3p sigma pointing towards it.
void first_third(const double& p, const double& t, const double& tw, double& IsIIIs,
                 double& IsIIIsig);
// Two second-row atoms, a = atom 1 (ps = sp for equal exponents).
void second_second_equal(const double& p, PairOverlaps& S);
void second_second(const double& p, const double& t, const double& tw, PairOverlaps& S);
// Second-row atom 1 with third-row atom 2. s_sig: 2s of 1 with 3p sigma of
// 2; sig_s: 2p sigma of 1 with 3s of 2.
void second_third(const double& p, const double& t, const double& tw, double& ss,
                  double& s_sig, double& sig_s, double& sigma, double& pi);
// Two third-row atoms, a = atom 1.
void third_third_equal(const double& p, PairOverlaps& S);
void third_third(const double& p, const double& t, const double& tw, PairOverlaps& S);

}  // namespace slater
