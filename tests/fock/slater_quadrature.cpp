#include "slater_quadrature.h"

#include <cmath>
#include <vector>

namespace fock_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rule {
  std::vector<double> x, w;
};

// Gauss-Legendre on [-1, 1] by Newton iteration on P_n.
Rule legendre(int n) {
  Rule r;
  r.x.resize(n);
  r.w.resize(n);
  for (int i = 0; i < n; ++i) {
    double z = std::cos(kPi * (i + 0.75) / (n + 0.5));
    double dp = 0.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = 0.0;
      for (int k = 1; k <= n; ++k) {
        const double p2 = p1;
        p1 = p0;
        p0 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p2) / k;
      }
      dp = n * (z * p0 - p1) / (z * z - 1.0);
      const double dz = p0 / dp;
      z -= dz;
      if (std::fabs(dz) < 1e-15) break;
    }
    r.x[i] = z;
    r.w[i] = 2.0 / ((1.0 - z * z) * dp * dp);
  }
  return r;
}

// Gauss-Laguerre (weight exp(-x) on [0, inf)) by Newton iteration on L_n.
Rule laguerre(int n) {
  Rule r;
  r.x.resize(n);
  r.w.resize(n);
  double z = 0.0;
  for (int i = 0; i < n; ++i) {
    if (i == 0)
      z = 3.0 / (1.0 + 2.4 * n);
    else if (i == 1)
      z += 15.0 / (1.0 + 2.5 * n);
    else
      z += (1.0 + 2.55 * (i - 1)) / (1.9 * (i - 1)) * (z - r.x[i - 2]);
    double p1 = 0.0, p2 = 0.0, dp = 0.0;
    for (int it = 0; it < 200; ++it) {
      p1 = 1.0;
      p2 = 0.0;
      for (int k = 1; k <= n; ++k) {
        const double p3 = p2;
        p2 = p1;
        p1 = ((2.0 * k - 1.0 - z) * p2 - (k - 1.0) * p3) / k;
      }
      dp = n * (p1 - p2) / z;
      const double dz = p1 / dp;
      z -= dz;
      if (std::fabs(dz) <= 1e-14 * std::fabs(z)) break;
    }
    r.x[i] = z;
    r.w[i] = -1.0 / (dp * n * p2);
  }
  return r;
}

const Rule& inner_rule() {
  static const Rule r = laguerre(64);
  return r;
}
const Rule& outer_tail_rule() {
  static const Rule r = laguerre(64);
  return r;
}
const Rule& outer_finite_rule() {
  static const Rule r = legendre(64);
  return r;
}

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

double norm(const Shell& s) {
  return std::pow(2.0 * s.zeta, s.n + 0.5) / std::sqrt(factorial(2 * s.n));
}

// Integrand over (r_a, r_b, z) without the exponential, times rho d rho / r dr
// handled by the caller. Angular factors of real spherical harmonics; the
// pi kind's cos^2 phi is integrated by the caller.
double angular(Kind kind, double ra, double rb, double z, double R) {
  const double cs = 1.0 / std::sqrt(4.0 * kPi);
  const double cp = std::sqrt(3.0 / (4.0 * kPi));
  switch (kind) {
    case Kind::ss:
      return cs * cs;
    case Kind::ps:
      return cp * (z / ra) * cs;
    case Kind::sp:
      return cs * cp * ((R - z) / rb);
    case Kind::sigma:
      return cp * (z / ra) * cp * ((z - R) / rb);
    case Kind::pi: {
      const double rho2 = ra * ra - z * z;
      return cp * cp * rho2 / (ra * rb);
    }
  }
  return 0.0;
}

struct Pair {
  Shell a, b;
  double R;
  Kind kind;
  double beta;  // decay rate used to scale the Laguerre rules

  double value(double ra, double rb, double z, double shift) const {
    const double radial = std::pow(ra, a.n - 1) * std::pow(rb, b.n - 1) *
                          std::exp(-a.zeta * ra - b.zeta * rb + shift);
    return radial * angular(kind, ra, rb, z, R);
  }

  // Integral over rho at fixed z, in r_a from |z| (near_a) or in r_b from
  // |z - R|; shift is the outer rule's exponential weight put back.
  double inner(double z, bool near_a, double outer_shift) const {
    const Rule& q = inner_rule();
    const double r0 = near_a ? std::fabs(z) : std::fabs(z - R);
    const double offset = near_a ? 2.0 * R * z - R * R : R * R - 2.0 * R * z;
    double sum = 0.0;
    for (std::size_t i = 0; i < q.x.size(); ++i) {
      const double r = r0 + q.x[i] / beta;
      const double other = std::sqrt(std::fmax(r * r - offset, 0.0));
      const double ra = near_a ? r : other;
      const double rb = near_a ? other : r;
      sum += q.w[i] * r * value(ra, rb, z, q.x[i] + outer_shift);
    }
    return sum / beta;
  }

  double integrate() const {
    double total = 0.0;
    const Rule& tail = outer_tail_rule();
    for (std::size_t i = 0; i < tail.x.size(); ++i) {
      const double s = tail.x[i] / beta;
      total += tail.w[i] / beta * (inner(-s, true, tail.x[i]) + inner(R + s, false, tail.x[i]));
    }
    const Rule& leg = outer_finite_rule();
    const double h = R / 4.0;
    for (std::size_t i = 0; i < leg.x.size(); ++i) {
      const double u = h * (1.0 + leg.x[i]);  // [0, R/2]
      total += leg.w[i] * h * (inner(u, true, 0.0) + inner(R - u, false, 0.0));
    }
    return total;
  }
};

}  // namespace

double slater_overlap(Shell a, Shell b, double R, Kind kind) {
  Pair pr{a, b, R, kind, a.zeta + b.zeta};
  const double phi = kind == Kind::pi ? kPi : 2.0 * kPi;
  return norm(a) * norm(b) * phi * pr.integrate();
}

}  // namespace fock_test
