#include "vantor/boys.h"

#include <cmath>
#include <cstdio>

#include "vantor/records.h"
#include "vantor/report.h"

namespace vantor {
namespace {

constexpr int kRatioCount = 60;
constexpr int kMaxTerms = 50;

// F_m(T) as a Legendre series in 2t^2 - 1: E0 / (2m+1) times
// sum_k c_k P_k (2k+1), with P_k the product of the Bessel ratios
// r(1)..r(k) and c_k the Legendre moments. The terms alternate and cancel
// down to a sum far below E0 for large m and T, so they are summed in
// extended precision and the series runs until a term no longer changes
// the sum relatively.
double legendre_series(const long double r[], long double e0, int m) {
  long double s = e0 / (2 * m + 1);
  long double c = 1.0L, p = 1.0L;
  for (int k = 1;; ++k) {
    c = c * (2 * m - 2 * k + 1) / (2 * m + 2 * k + 1);
    p *= r[k];
    const long double term = e0 * c * p * (2 * k + 1) / (2 * m + 1);
    if (std::fabs(term) <= 1e-19L * std::fabs(s)) break;
    if (k == kMaxTerms) {
      std::fprintf(stderr, "MAXIMUM NUMBER OF ITERATIONS REACHED IN CRFTABLE\n");
      fail({});
    }
    s += term;
  }
  return double(s);
}

}  // namespace

void crftable() {
  for (int i = 1; i <= 120; ++i) {
    for (int m = 0; m <= 19; ++m) rmath.boys(i, m) = 0.0;
    const long double t = 0.1L * i;
    // r(k) = -T / (4k + 2 - r(k+1) T), from r(60) = 0 downward.
    long double r[kRatioCount + 1] = {};
    for (int k = kRatioCount - 1; k >= 1; --k) r[k] = -t / (4 * k + 2 - r[k + 1] * t);
    const long double e0 = std::exp(-t / 2) * 2 * std::sinh(t / 2) / t;
    for (int m = 0; m <= 19; ++m) rmath.boys(i, m) = legendre_series(r, e0, m);
  }
}

void gammaf(double* f, double t, int m) {
  if (t < 1.0e-13) {
    for (int n = 0; n <= m; ++n) f[n] = 1.0 / (2 * n + 1);
    return;
  }
  if (t <= 12.0) {
    const long b = std::lround(t / 0.1);
    const double t0 = 0.1 * double(b);
    auto g = [&](int n) { return b >= 1 ? rmath.boys(int(b), n) : 1.0 / (2 * n + 1); };
    const double dt = t0 - t;
    double fm = g(m);
    double power = 1.0;
    for (int k = 1; k <= 6; ++k) {
      power *= dt;
      fm += g(m + k) * power / rmath.fact(k);
    }
    f[m] = fm;
    const double e = std::exp(-t);
    for (int n = m - 1; n >= 0; --n) f[n] = (2 * t * f[n + 1] + e) / (2 * n + 1);
    return;
  }
  double g = 0.0;
  if (t <= 15.0)
    g = 0.4999489092 - 0.2473631686 / t + 0.321180909 / (t * t) - 0.3811559346 / (t * t * t);
  else if (t <= 18.0)
    g = 0.4998436875 - 0.24249438 / t + 0.24642845 / (t * t);
  else if (t <= 24.0)
    g = 0.499093162 - 0.2152832 / t;
  else if (t <= 30.0)
    g = 0.49;
  const double e = t > 2 * m + 36 ? 0.0 : std::exp(-t);
  f[0] = 0.5 * std::sqrt(rmath.pi / t) - (g == 0.0 ? 0.0 : std::exp(-t) * g / t);
  for (int n = 1; n <= m; ++n) f[n] = ((2 * n - 1) * f[n - 1] - e) / (2 * t);
}

}  // namespace vantor
