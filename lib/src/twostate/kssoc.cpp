#include <string>

#include "recio/format.h"
#include "twostate/biorthogonal.h"
#include "twostate/bldsoc.h"
#include "twostate/coupling_case.h"
#include "twostate/coupling_report.h"
#include "twostate/densities.h"
#include "twostate/occupations.h"
#include "twostate/readmos.h"
#include "twostate/units.h"
#include "vantor/cputime.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

struct MoSets {
  MoMatrix ca1, cb1, ca2, cb2;
};

// Both spin sets of one state from its file: the file's alpha orbitals go
// to the slot that takes the larger count (alpha when lamaj, else beta).
void read_unrestricted(MoMatrix& ca, MoMatrix& cb, int ka, int kb, bool lamaj, const char* state,
                       const char* coord, int unit) {
  // The occupation column follows the slot and not the file's spin word: with lamaj false the
  // file's alpha orbitals go to cb together with column kb.
  auto& occ = vantor::rmolecule.occ;
  if (lamaj) {
    readmos(ca, occ.column(ka), "ALPHA", state, coord, unit);
    readmos(cb, occ.column(kb), "BETA", state, coord, unit);
  } else {
    readmos(cb, occ.column(kb), "ALPHA", state, coord, unit);
    readmos(ca, occ.column(ka), "BETA", state, coord, unit);
  }
}

void read_sets(MoSets& m) {
  using vantor::lmolecule;
  const char* coord = lmolecule.lsph ? "SPHERICAL" : "CARTESIAN";
  if (lmolecule.luks) {
    read_unrestricted(m.ca1, m.cb1, 1, 2, lmolecule.lamaj1, "FIRST", coord, kStateIUnit);
    read_unrestricted(m.ca2, m.cb2, 3, 4, lmolecule.lamaj2, "SECOND", coord, kStateIIUnit);
  } else {
    // Restricted orbitals are read once per state with the occupations of occr. The beta slots are
    // full copies because later steps change each slot separately.
    readmos(m.ca1, vantor::rmolecule.occr.column(1), "ALPHA", "FIRST", coord, kStateIUnit);
    readmos(m.ca2, vantor::rmolecule.occr.column(2), "ALPHA", "SECOND", coord, kStateIIUnit);
    m.cb1 = m.ca1;
    m.cb2 = m.ca2;
  }
}

// Under lgs muldens changes the sets in place, so the moments come after all four calls. Only the
// first call gets the pass word, which prints the heading once for the four counts.
void densities_and_moments(MoSets& m, const char* pass) {
  using vantor::imolecule;
  auto& occ = vantor::rmolecule.occ;
  const int n = vantor::imoleculed.nao;
  ortho_context("STATE I ALPHA SLOT");
  muldens(m.ca1, n, imolecule.homo(1), occ.column(1), pass);
  ortho_context("STATE I BETA SLOT");
  muldens(m.cb1, n, imolecule.homo(2), occ.column(2), "NONE");
  ortho_context("STATE II ALPHA SLOT");
  muldens(m.ca2, n, imolecule.homo(3), occ.column(3), "NONE");
  ortho_context("STATE II BETA SLOT");
  muldens(m.cb2, n, imolecule.homo(4), occ.column(4), "NONE");
  ortho_context("");
  multipole(m.ca1, m.cb1, m.ca2, m.cb2, imolecule.homo(1), imolecule.homo(2), imolecule.homo(3), imolecule.homo(4),
            n);
}

void homo_block() {
  using vantor::report;
  const auto& homo = vantor::imolecule.homo;
  const char* states[2] = {" FIRST STATE:", " SECOND STATE:"};
  for (int s = 0; s < 2; ++s) {
    report("");
    report(states[s]);
    report("");
    // s = 0 prints homo(1) and homo(2), s = 1 prints homo(3) and homo(4).
    report(recio::Line().x(2).a("ALPHA HOMO NO. =").i(homo(2 * s + 1), 5).str());
    report(recio::Line().x(2).a("BETA HOMO NO.  =").i(homo(2 * s + 2), 5).str());
  }
}

}  // namespace

void bldsoc() {
  reset_determinant_sign();
  iniocc();
  kssoc();
}

void kssoc() {
  using vantor::imolecule;
  const int n = vantor::imoleculed.nao;
  {
    MoSets m{make_matrix(n, "KSSOC"), make_matrix(n, "KSSOC"), make_matrix(n, "KSSOC"), make_matrix(n, "KSSOC")};
    read_sets(m);
    altmos(m.ca1, m.cb1, "FIRST", n);
    altmos(m.ca2, m.cb2, "SECOND", n);

    densities_and_moments(m, "FIRST");
    overfs(m.ca1, m.ca2, imolecule.homo(1), imolecule.homo(3), n, 5);
    overfs(m.cb1, m.cb2, imolecule.homo(2), imolecule.homo(4), n, 6);
    // Switched off so that muldens does not run Gram-Schmidt again in the second pass: that would
    // mix the columns overfs has just paired between the states.
    vantor::lmolecule.lgs = false;
    if (!vantor::lmolecule.lnob) densities_and_moments(m, "SECOND");
    couple_determinants(m.ca1, m.cb1, m.ca2, m.cb2);
  }

  // The order matters: the determinant sign is applied after the two-electron step and before
  // xyzcomp, which halves the integrals in place and prints them.
  run_two_electron(two_electron_route());
  apply_determinant_sign();
  homo_block();
  xyzcomp();
  overabu(n, imolecule.homo(1), imolecule.homo(2), imolecule.homo(3), imolecule.homo(4));
  vantor::cputime();
  vantor::report("");
  vantor::report(recio::Line().a(" THE TOTAL CPU TIME IS:").f(vantor::rmoleculed.cputot, 12, 6).a(" SEC.").str());
}

}  // namespace twostate
