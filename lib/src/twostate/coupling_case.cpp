/*
 * Selects the determinant coupling from isdisc and the two lamaj flags, then starts the matching
 * one-electron work and PMAT records. `two_electron_route` repeats that selection for the later
 * two-electron step, so a change to one must be made in the other. `apply_determinant_sign` comes
 * last, once both kinds of component are complete.
 */
#include "twostate/coupling_case.h"

#include <string>

#include "recio/format.h"
#include "twostate/biorthogonal.h"
#include "twostate/one_electron_coupling.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

// Column h of c, or null when the set has no such orbital.
const double* col(const MoMatrix& c, int h) { return h >= 1 && h <= c.n() ? c.column(h) : nullptr; }

void case_block(int spin, int orbital, const char* label) {
  vantor::report("");
  vantor::report(recio::Line().a(" SPIN DISCOINCIDENCE    =").i(spin, 3).str());
  vantor::report(recio::Line().a(" ORBITAL DISCOINCIDENCE =").i(orbital, 3).str());
  vantor::report(recio::Line().a(" COUPLING DETERMINANTS  =").x(2).a(label, 11).str());
}

// X is the spin given by the argument and Y the other one. homo(1) to homo(4) count alpha I, beta
// I, alpha II and beta II. For X = beta, the ket is column homo(4) of cb2 and the bra column
// homo(1) of ca1.
void spin_flip(const MoMatrix& ca1, const MoMatrix& cb1, const MoMatrix& ca2, const MoMatrix& cb2, Spin x) {
  const auto& homo = vantor::imolecule.homo;
  const int n = ca1.n();
  const bool a = x == Spin::alpha;
  const MoMatrix &x1 = a ? ca1 : cb1, &y1 = a ? cb1 : ca1, &x2 = a ? ca2 : cb2, &y2 = a ? cb2 : ca2;
  const int nx1 = homo(a ? 1 : 2), ny1 = homo(a ? 2 : 1), nx2 = homo(a ? 3 : 4), ny2 = homo(a ? 4 : 3);
  const double* ket = col(x2, nx2);
  const double* bra = col(y1, ny1);
  // An empty spin set has count 0, for which `col` gives null; the run stops here before `discone`
  // could use the pointer.
  if (!ket || !bra) vantor::fail_free("DISCONE: NO DISCOINCIDENT ORBITAL");
  discone(ket, bra, nx1, ny2, n, x);
  bldpfs2(x1, y1, x2, y2, nx1, ny1, nx2, ny2, n, x);
}

void same_spin(const MoMatrix& ca1, const MoMatrix& cb1, const MoMatrix& ca2, const MoMatrix& cb2) {
  const auto& homo = vantor::imolecule.homo;
  const int n = ca1.n();
  // Both orbitals come from the alpha slots whichever label was printed, so equal flags change the
  // case block but not the arguments here.
  disczero(col(ca1, homo(1)), col(ca2, homo(3)), homo(1), homo(2), n);
  bldpfs0(ca1, cb1, ca2, cb2, homo(1), homo(3), homo(4), n);
}

}  // namespace

void couple_determinants(const MoMatrix& ca1, const MoMatrix& cb1, const MoMatrix& ca2, const MoMatrix& cb2) {
  const bool l1 = vantor::lmolecule.lamaj1, l2 = vantor::lmolecule.lamaj2;
  switch (vantor::imolecule.isdisc) {
    case 0:
      if (!l1 && l2) {
        case_block(1, 1, "BETA ALPHA ");
        spin_flip(ca1, cb1, ca2, cb2, Spin::alpha);
      } else if (l1 && !l2) {
        case_block(1, 1, " ALPHA BETA");
        spin_flip(ca1, cb1, ca2, cb2, Spin::beta);
      } else {
        case_block(0, 1, l1 ? "ALPHA ALPHA" : "BETA BETA  ");
        same_spin(ca1, cb1, ca2, cb2);
      }
      break;
    case 2:
      case_block(1, 0, "BETA ALPHA ");
      // Flags that differ match neither test, so no PMAT records are written for them.
      if (l1 && l2) spin_flip(ca1, cb1, ca2, cb2, Spin::alpha);
      if (!l1 && !l2) spin_flip(ca1, cb1, ca2, cb2, Spin::beta);
      break;
    default:
      break;
  }
}

TwoElectronRoute two_electron_route() {
  const int isdisc = vantor::imolecule.isdisc;
  if (isdisc == 2) return TwoElectronRoute::spin_flip;
  if (isdisc != 0) return TwoElectronRoute::none;
  return vantor::lmolecule.lamaj1 != vantor::lmolecule.lamaj2 ? TwoElectronRoute::spin_flip
                                                                : TwoElectronRoute::same_spin;
}

// Scales the stored components in place, so it must run exactly once: with a sign of -1, a second
// call would undo the first. Atomic-unit and cm values are stored separately and must change
// together.
void apply_determinant_sign() {
  const double sign = determinant_sign();
  auto& r = vantor::rmoleculed;
  for (int c = 1; c <= 3; ++c) {
    r.soc1au(c) *= sign;
    r.soc1cm(c) *= sign;
    r.soc2au(c) *= sign;
    r.soc2cm(c) *= sign;
  }
}

}  // namespace twostate
