/*
 * Prepares what the two-electron step reads: two overlap products in `rmoleculed`, two AO
 * transition densities and two single MO columns as "PMAT" records. `bldpfs0` serves the same-spin
 * case and `bldpfs2` the spin flip; both take the diagonal overlaps from the "ZERO" records, so
 * these must belong to the orbitals passed in. Without `ltwo` both return at once and leave
 * records and products as they were.
 */
#include <cmath>
#include <string>
#include <vector>

#include "twostate/lapack.h"
#include "twostate/one_electron_coupling.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

// The diagonal overlaps of the first `count` pairs of a spin, with
// magnitudes at or below the threshold taken as exactly 0.
std::vector<double> shared_overlaps(Spin s, int count, int n, std::string_view who) {
  MoMatrix m = make_matrix(n, who);
  vantor::ioscr(m.data(), n * n, "READ", "ZERO", overlap_record(s));
  // A negative count gives an empty list, whose product is 1.
  std::vector<double> d(std::size_t(count > 0 ? count : 0));
  for (int k = 1; k <= count; ++k) d[std::size_t(k - 1)] = std::fabs(m(k, k)) <= kOverlapThreshold ? 0.0 : m(k, k);
  return d;
}

double product(const std::vector<double>& d) {
  double p = 1.0;
  for (double v : d) p *= v;
  return p;
}

// P(mu, nu) = scale sum_k bra(mu, k) ket(nu, k) cofactor(k), the cofactor
// being the product of every shared overlap but the k-th (formed directly,
// so that an overlap of exactly 0 leaves its own term alone).
void write_density(const MoMatrix& bra, const MoMatrix& ket, const std::vector<double>& d, double scale, int record,
                   std::string_view who) {
  const int n = bra.n(), m = int(d.size());
  MoMatrix weighted = make_matrix(n, who), p = make_matrix(n, who);
  for (int k = 1; k <= m; ++k) {
    // For d = {0.9, 0, 0.8} and scale 1 the factors are 0, 0.72 and 0: only the pair with zero
    // overlap contributes. Two zeros make the whole density vanish.
    double f = scale;
    for (int i = 1; i <= m; ++i)
      if (i != k) f *= d[std::size_t(i - 1)];
    const double* src = bra.column(k);
    double* dst = weighted.column(k);
    for (int mu = 0; mu < n; ++mu) dst[mu] = src[mu] * f;
  }
  const double one = 1.0, zero = 0.0;
  // The inner dimension is m, so only the shared pairs enter; the later columns of ket are not
  // read.
  dgemm_("N", "T", &n, &n, &m, &one, weighted.data(), &n, ket.data(), &n, &zero, p.data(), &n);
  vantor::ioscr(p.data(), n * n, "WRITE", "PMAT", record);
}

void write_column(const MoMatrix& c, int j, int record) {
  // `ioscr` takes a non-const pointer because the same call also serves "READ".
  vantor::ioscr(const_cast<double*>(c.column(j)), c.n(), "WRITE", "PMAT", record);
}

}  // namespace

void bldpfs0(const MoMatrix& a1, const MoMatrix& b1, const MoMatrix& a2, const MoMatrix& b2, int h1, int h3, int h4,
             int n) {
  if (!vantor::lmolecule.ltwo) return;
  if (h1 != h3) vantor::fail_free("BLDPFS0: HOMOAF NE HOMOAS");
  const std::vector<double> da = shared_overlaps(Spin::alpha, h1 - 1, n, "BLDPFS0");
  const std::vector<double> db = shared_overlaps(Spin::beta, h4, n, "BLDPFS0");
  vantor::rmoleculed.deta = product(da);
  vantor::rmoleculed.detb = product(db);
  if (h1 - 1 < 1) vantor::fail_free("BLDPFS0: HOMOA-1 LE ZERO");
  // The cofactors in da cover only the alpha pairs, so the beta product has to come in through
  // scale; the beta density below takes deta likewise.
  write_density(a1, a2, da, vantor::rmoleculed.detb, 1, "BLDPFS0");
  if (h4 < 1) vantor::fail_free("BLDPFS: HOMOB LE ZERO");
  write_density(b1, b2, db, vantor::rmoleculed.deta, 2, "BLDPFS0");
  write_column(a1, h1, 3);
  write_column(a2, h3, 4);
}

void bldpfs2(const MoMatrix& x1, const MoMatrix& y1, const MoMatrix& x2, const MoMatrix& y2, int nx1, int ny1, int nx2,
             int ny2, int n, Spin x) {
  if (!vantor::lmolecule.ltwo) return;
  const Spin y = x == Spin::alpha ? Spin::beta : Spin::alpha;
  const std::vector<double> dx = shared_overlaps(x, nx1, n, "BLDPFS2");
  const std::vector<double> dy = shared_overlaps(y, ny2, n, "BLDPFS2");
  const double px = product(dx), py = product(dy);
  // deta and detb follow the actual spin, but PMAT 1 and 2 follow the order X, Y. For x = beta,
  // PMAT 1 therefore holds the beta density, weighted with deta, and PMAT 2 the alpha density,
  // weighted with detb.
  vantor::rmoleculed.deta = x == Spin::alpha ? px : py;
  vantor::rmoleculed.detb = x == Spin::alpha ? py : px;
  if (nx1 < 1) vantor::fail_free("BLDPFS2: HOMOA1 LE ZERO");
  write_density(x1, x2, dx, py, 1, "BLDPFS2");
  if (ny2 < 1) vantor::fail_free("BLDPFS2: HOMOB2 LE ZERO");
  write_density(y1, y2, dy, px, 2, "BLDPFS2");
  // The unpaired orbitals have opposite spins here: PMAT 3 is state I's extra Y orbital, PMAT 4
  // state II's extra X orbital.
  write_column(y1, ny1, 3);
  write_column(x2, nx2, 4);
}

}  // namespace twostate
