/*
 * Lists the alpha and beta MO overlaps of the two states as text, each spin on its own unit, and
 * marks off-diagonal residues. The values come from "ZERO" records 5 and 6, so `overfs` must have
 * stored both spins first.
 */
#include <algorithm>
#include <cmath>

#include "recio/format.h"
#include "recio/recio.h"
#include "twostate/biorthogonal.h"
#include "twostate/units.h"
#include "vantor/ioscr.h"

namespace twostate {
namespace {

constexpr double kThreshold = 1.0e-10;

std::string row(int i, int j, double v) {
  return recio::Line().i(i, 7).x(4).i(j, 7).x(10).f(v, 20, 9).str();
}

void table(int unit, const MoMatrix& o, int n1, int n2) {
  recio::write_record(unit, "");
  recio::write_record(unit, "TWO-STATE MO OVERLAP INTEGRALS");
  recio::write_record(unit, "");
  for (int i = 1; i <= n1; ++i)
    for (int j = 1; j <= n2; ++j) {
      recio::write_record(unit, row(i, j, o(i, j)));
      // Corresponding orbitals overlap only on the diagonal; a residue of
      // either sign shows a transformation that did not finish.
      if (i != j && std::fabs(o(i, j)) > kThreshold)
        recio::write_record(unit, recio::Line().a("OFF DIAGONAL ELEMENT >").f(kThreshold, 20, 9).str());
    }
  recio::write_record(unit, "");
  recio::write_record(unit, "DIAGONAL ELEMENTS");
  recio::write_record(unit, "");
  // Runs to the larger count, so an orbital without a partner is listed too: with n1 = 5 and n2 =
  // 4 the row 5 5 appears here, although the table above ends at column 4.
  for (int i = 1; i <= std::max(n1, n2); ++i) recio::write_record(unit, row(i, i, o(i, i)));
}

}  // namespace

void overabu(int n, int h1, int h2, int h3, int h4) {
  MoMatrix alpha = make_matrix(n, "OVERABU");
  MoMatrix beta = make_matrix(n, "OVERABU");
  vantor::ioscr(alpha.data(), n * n, "READ", "ZERO", 5);
  vantor::ioscr(beta.data(), n * n, "READ", "ZERO", 6);
  table(kAlphaOverlapUnit, alpha, h1, h3);
  table(kBetaOverlapUnit, beta, h2, h4);
}

}  // namespace twostate
