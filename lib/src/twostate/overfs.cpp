/*
 * Rotates one spin's orbitals of both states, in place, into corresponding orbitals and stores
 * their overlap matrix as a "ZERO" record. With `lnob` set the rotation is skipped and the
 * overlaps of the unchanged orbitals are stored.
 */
#include "recio/format.h"
#include "twostate/biorthogonal.h"
#include "twostate/densities.h"
#include "vantor/cputime.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

void transpose(MoMatrix& o) {
  const int n = o.n();
  for (int j = 1; j <= n; ++j)
    for (int i = j + 1; i <= n; ++i) std::swap(o(i, j), o(j, i));
}

}  // namespace

void overfs(MoMatrix& c1, MoMatrix& c2, int n1, int n2, int n, int record) {
  MoMatrix o = make_matrix(n, "OVERFS");
  if (!vantor::lmolecule.lnob) {
    mos(c1, c2, o, n);
    vantor::cputime();
    const double start = vantor::rmoleculed.cputot;
    if (n1 < n2) {
      // `ortsvdlap` tests only its second count for an empty set, so the smaller set goes second;
      // the overlaps are transposed to match.
      transpose(o);
      ortsvdlap(c2, c1, o, n2, n1, n);
    } else {
      ortsvdlap(c1, c2, o, n1, n2, n);
    }
    vantor::cputime();
    vantor::report("");
    vantor::report(recio::Line()
                       .a(" BIORTHOGONALIZATION PERFORMED IN")
                       .f(vantor::rmoleculed.cputot - start, 12, 6)
                       .a(" SEC.")
                       .str());
  }
  // Needed again because o still holds the overlaps from before the rotation, possibly transposed.
  mos(c1, c2, o, n);
  vantor::ioscr(o.data(), n * n, "WRITE", "ZERO", record);
}

}  // namespace twostate
