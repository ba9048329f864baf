/*
 * Picks the direction and the lowering counts for one recurrence step, and forms the cross
 * products with unit vectors that the spin-orbit terms need.
 */
#include "vantor/recurrence_helpers.h"

#include "vantor/records.h"

namespace vantor {
namespace {

int highest_direction(const int t[3]) { return t[2] != 0 ? 3 : t[1] != 0 ? 2 : 1; }

void unit_triple(int d, int e[3]) {
  for (int i = 0; i < 3; ++i) e[i] = i == d - 1 ? 1 : 0;
}

}  // namespace

void scangm(const int a[3], const int b[3], int& d, int e[3], int cnt[2]) {
  d = highest_direction(b);
  unit_triple(d, e);
  cnt[0] = a[d - 1];
  // For b = (0,2,1), d is 3 and the count 0; for b = (0,0,3) it is 2.
  cnt[1] = b[d - 1] >= 2 ? b[d - 1] - 1 : 0;
}

void scangmt(const int c[3], const int a[3], const int b[3], int& d, int e[3], int cnt[3]) {
  d = highest_direction(b);
  unit_triple(d, e);
  cnt[0] = b[d - 1] >= 2 ? b[d - 1] - 1 : 0;
  cnt[1] = a[d - 1];
  cnt[2] = c[d - 1];
}

void vecfso(const double v[3], double w[3], int d) {
  for (int n = 1; n <= 3; ++n) {
    const double en[3] = {rmath.ident(1, n), rmath.ident(2, n), rmath.ident(3, n)};
    double x[3];
    vprod(v, en, x);
    // For d = 1 the three passes give w = (0, -v_z, v_y).
    w[n - 1] = x[d - 1];
  }
}

}  // namespace vantor
