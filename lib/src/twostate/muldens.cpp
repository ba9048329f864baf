/*
 * Counts a set's electrons as the trace of its density with the AO overlap, which is read once and
 * also serves as the metric for the optional orthonormalisation.
 */
#include "recio/format.h"
#include "twostate/densities.h"
#include "twostate/units.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {

void muldens(MoMatrix& m, int n, int nocc, const double* w, std::string_view title) {
  MoMatrix s = make_matrix(n, "MULDENS");
  vantor::ioscr(s.data(), n * n, "READ", "ZERO", 4);
  const std::string_view t = word(title);
  if (vantor::lmolecule.lgs) {
    // Comes before the density so that the count describes the new columns: with the occupied ones
    // orthonormal it equals the sum of their weights.
    ortho(s, m, n, vantor::imoleculed.nsph);
    if (t == "FIRST") {
      vantor::report("");
      vantor::report(" GRAM-SCHMIDT ORTHOGONALIZATION");
    }
  }
  MoMatrix p = make_matrix(n, "MULDENS");
  density_triangle(m, nocc, w, p);
  const double count = traatb(p.data(), s.data(), n, n);
  if (t == "FIRST" || t == "SECOND") {
    vantor::report("");
    vantor::report("");
    vantor::report(std::string(" ***") +
                   (t == "FIRST" ? " BEFORE SVD (BIORTHOGONALIZATION) " : " AFTER SVD (BIORTHOGONALIZATION)  ") + "***");
    vantor::report("");
  }
  vantor::report(recio::Line().a(" NUMBER OF ELECTRONS =").f(count, 20, 9).str());
}

}  // namespace twostate
