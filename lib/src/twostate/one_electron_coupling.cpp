/*
 * Contracts two MO columns with each of three AO matrices and scales the sum by a product of
 * diagonal orbital overlaps. `disczero` and `discone` differ in their checks and in which overlaps
 * enter the product; both end in `store_components`, which leaves the result in the shared
 * `rmoleculed` record. "ZERO" records 1 to 3, 5 and 6 must be written before either runs.
 */
#include <cmath>

#include "recio/format.h"
#include "twostate/one_electron_coupling.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

void read_zero(MoMatrix& m, int record) { vantor::ioscr(m.data(), m.n() * m.n(), "READ", "ZERO", record); }

// A count of 0 gives 1.0, so a spin without shared pairs leaves the factor unchanged.
double diagonal_product(const MoMatrix& s, int count) {
  double p = 1.0;
  for (int k = 1; k <= count; ++k) p *= s(k, k);
  return p;
}

// soc1au(c) = alpha^2/2 <bra|H_c|ket> factor for the three components,
// H_c being "ZERO" record c.
void store_components(const double* bra, const double* ket, double factor, MoMatrix& h) {
  const int n = h.n();
  const double alpha = vantor::rmolecule.fsc;
  for (int c = 1; c <= 3; ++c) {
    // h is only a buffer: each component overwrites the one before.
    read_zero(h, c);
    double sum = 0.0;
    for (int nu = 1; nu <= n; ++nu) {
      const double* col = h.column(nu);
      double s = 0.0;
      for (int mu = 0; mu < n; ++mu) s += bra[mu] * col[mu];
      sum += s * ket[nu - 1];
    }
    vantor::rmoleculed.soc1au(c) = alpha * alpha * 0.5 * sum * factor;
    vantor::rmoleculed.soc1cm(c) = vantor::rmolecule.hartcm * vantor::rmoleculed.soc1au(c);
  }
}

void overlap_warning(int noa, double sigma) {
  const std::string stars = " " + std::string(55, '*');
  vantor::report("");
  vantor::report(stars);
  vantor::report(" *** WARNING IN DISCZERO: ABS(SA(NOA,NOA)) > 1.0E-10 ***");
  vantor::report(recio::Line().a(" ***").x(9).i(noa, 5).x(10).es(sigma, 15, 8, 2).x(10).a("***").str());
  vantor::report(stars);
}

}  // namespace

void disczero(const double* bra, const double* ket, int noa, int nob, int n) {
  MoMatrix sa = make_matrix(n, "DISCZERO"), sb = make_matrix(n, "DISCZERO"), h = make_matrix(n, "DISCZERO");
  read_zero(sa, 5);
  read_zero(sb, 6);
  // With no alpha electron there is no discoincident pair to look at.
  if (noa >= 1 && std::fabs(sa(noa, noa)) > kOverlapThreshold) overlap_warning(noa, sa(noa, noa));
  // The stop has to precede the contraction, since bra and ket are null when noa < 1.
  if (noa - 1 <= 0) vantor::fail(" DISCZERO: NOA-1 <= 0");
  store_components(bra, ket, diagonal_product(sa, noa - 1) * diagonal_product(sb, nob), h);
}

// ket comes before bra here, the reverse of `disczero` and `store_components`; both have the same
// type, so the compiler accepts a swapped call.
void discone(const double* ket, const double* bra, int nx1, int ny2, int n, Spin x) {
  MoMatrix sx = make_matrix(n, "DISCONE"), sy = make_matrix(n, "DISCONE"), h = make_matrix(n, "DISCONE");
  const Spin y = x == Spin::alpha ? Spin::beta : Spin::alpha;
  read_zero(sx, overlap_record(x));
  read_zero(sy, overlap_record(y));
  store_components(bra, ket, diagonal_product(sx, nx1) * diagonal_product(sy, ny2), h);
}

}  // namespace twostate
