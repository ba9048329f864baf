/*
 * Evaluates Clebsch-Gordan coefficients by Racah's formula and decides beforehand whether the
 * report can form the ones it needs. All angular momenta are passed doubled, so 1 means one half.
 * `clebsch` and `report_within_factorials` share one bound, so settings that pass the early test
 * do not stop the later evaluation.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recio/format.h"
#include "twostate/coupling_report.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

// Must not exceed the highest argument that `vantor::rmath.fact` holds.
constexpr int kLastFactorial = 30;

// The largest factorial argument Racah's formula needs, doubled arguments:
// max(j1, j2) + j bounds the sum's terms, j1 + j2 + j + 1 the root.
int factorials_needed(int j1, int j2, int j) { return std::max(std::max(j1, j2) + j, (j1 + j2 + j) / 2 + 1); }

double fact(int k) { return vantor::rmath.fact(k); }

}  // namespace

// Example: (1, 1, 1, -1, 0, 0) leaves only k = 0 with sum 1, the root is 1/2, and the result is
// 0.7071.
double clebsch(int j1, int j2, int m1, int m2, int j, int m) {
  if (j1 < std::abs(m1) || j2 < std::abs(m2) || j < std::abs(m)) return 0.0;
  if (j1 < 0 || j2 < 0 || j < 0 || j < std::abs(j1 - j2) || j1 + j2 < j || m1 + m2 != m) return 0.0;
  const int needed = factorials_needed(j1, j2, j);
  if (needed > kLastFactorial)
    vantor::fail({"", " *** CLEBSCH: INCREASE THE NUMBER OF FACTORIALS ***", "",
                  recio::Line().x(4).a("ARE NEEDED ").i(needed, 5).a(" INSTEAD OF ").i(kLastFactorial, 5).str()});
  if ((j1 - m1) % 2 != 0 || (j2 + m2) % 2 != 0 || (j1 + j2 - j) % 2 != 0) return 0.0;
  const int a = (j1 - m1) / 2, b = (j2 + m2) / 2, c = (j1 + j2 - j) / 2;
  const int d = (j - j2 + m1) / 2, e = (j - j1 - m2) / 2;
  double sum = 0.0;
  // These limits keep every factorial argument in the sum non-negative.
  for (int k = std::max({0, -d, -e}); k <= std::min({a, b, c}); ++k)
    sum += (k % 2 == 0 ? 1.0 : -1.0) /
           (fact(k) * fact(c - k) * fact(a - k) * fact(b - k) * fact(d + k) * fact(e + k));
  // Only the first factorial on the second line divides; all factors after it multiply the
  // numerator.
  const double root = (j + 1) * fact((j1 + j - j2) / 2) * fact((j1 + j2 - j) / 2) * fact((j2 + j - j1) / 2) /
                      fact((j1 + j2 + j) / 2 + 1) * fact((j1 + m1) / 2) * fact((j1 - m1) / 2) * fact((j2 + m2) / 2) *
                      fact((j2 - m2) / 2) * fact((j + m) / 2) * fact((j - m) / 2);
  return sum * std::sqrt(root);
}

// Two singlets pass first, whatever isdisc is, since case 0 would reject multiplicity 1. Case 2
// needs state II two higher, such as 1 and 3.
bool report_normalisable(int mult1, int mult2, int isdisc) {
  if (mult1 == 1 && mult2 == 1) return true;
  if (isdisc == 0) return mult1 == mult2 && mult1 > 1;
  if (isdisc == 2) return mult1 >= 1 && mult2 == mult1 + 2;
  return false;
}

// Multiplicities 16 and 16 need 30 and pass; 17 and 17 need 32 and fail. Values below 1 pass here
// and are left to `chkmult`.
bool report_within_factorials(int mult1, int mult2) {
  // Every coefficient of the report couples S2 with 1 to S1.
  return mult1 < 1 || mult2 < 1 || factorials_needed(mult2 - 1, 2, mult1 - 1) <= kLastFactorial;
}

}  // namespace twostate
