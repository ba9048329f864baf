#include <cmath>
#include <string>

#include "recio/format.h"
#include "twostate/densities.h"
#include "vantor/report.h"

namespace twostate {
namespace {

std::string context;

// Relative S-norm left after projection below which a column counts as
// linearly dependent on the earlier ones.
constexpr double kDependent = 1.0e-12;

// x^T S y over the AOs.
double metric_product(const MoMatrix& s, const double* x, const double* y) {
  const int n = s.n();
  double sum = 0;
  for (int j = 0; j < n; ++j) {
    const double* sj = s.column(j + 1);
    double t = 0;
    for (int i = 0; i < n; ++i) t += x[i] * sj[i];
    sum += t * y[j];
  }
  return sum;
}

}  // namespace

void ortho_context(std::string_view set) { context = std::string(set); }

void ortho(const MoMatrix& s, MoMatrix& m, int n, int ncol) {
  for (int i = 1; i <= ncol; ++i) {
    double* mi = m.column(i);
    const double start = metric_product(s, mi, mi);
    for (int j = 1; j < i; ++j) {
      const double* mj = m.column(j);
      const double p = metric_product(s, mj, mi);
      for (int mu = 0; mu < n; ++mu) mi[mu] -= p * mj[mu];
    }
    const double norm2 = metric_product(s, mi, mi);
    // A column that depends linearly on the earlier ones has no direction
    // left to normalise: what remains after the projections is rounding.
    if (!(norm2 > kDependent * start))
      vantor::fail({"", recio::Line()
                            .a(" ORTHO: MO")
                            .i(i, 5)
                            .a(context.empty() ? std::string() : " OF " + context)
                            .a(" IS LINEARLY DEPENDENT ON THE EARLIER MOs (S-NORM")
                            .es(norm2, 12, 3)
                            .a(")")
                            .str()});
    const double f = 1.0 / std::sqrt(norm2);
    for (int mu = 0; mu < n; ++mu) mi[mu] *= f;
  }
}

}  // namespace twostate
