/*
 * Derives the spin counts, occupation vectors and HOMO and LUMO numbers of both states from the
 * electron number, the multiplicities and the majority flags.
 */
#include "twostate/occupations.h"

#include "vantor/parameter.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {

// An empty set, n = 0, gives homo 0, lumo 1 and zero occupations throughout.
void moocc(double* occv, int n, int& lumo, int& homo) {
  const int nao = vantor::imoleculed.nao;
  if (nao > vantor::MXAO || n > vantor::MXAO)
    vantor::fail({" NUMBER OF MOs EXCEEDED.", " INCREASE THE PARAMETER MXAO IN parameter AND", " RECOMPILE AGAIN"});
  for (int k = 1; k <= nao; ++k) occv[k - 1] = k <= n ? vantor::rmolecule.occone : 0.0;
  lumo = n + 1;
  homo = n;
}

void iniocc() {
  using vantor::imolecule;
  using vantor::lmolecule;
  using vantor::rmolecule;
  rmolecule.occ.fill(0.0);
  rmolecule.occr.fill(0.0);
  rmolecule.occone = 1.0;

  const int n = vantor::imoleculed.nelec;
  const int mult[2] = {imolecule.mult1, imolecule.mult2};
  const bool amaj[2] = {lmolecule.lamaj1, lmolecule.lamaj2};
  for (int s = 0; s < 2; ++s) {
    // Ten electrons with multiplicity 3 give 6 and 4. The halves are exact only when n and the
    // multiplicity differ in parity.
    const int major = (n + mult[s] - 1) / 2;
    const int minor = (n - mult[s] + 1) / 2;
    imolecule.nocc(2 * s + 1) = amaj[s] ? major : minor;
    imolecule.nocc(2 * s + 2) = amaj[s] ? minor : major;
  }
  for (int k = 1; k <= 4; ++k)
    moocc(rmolecule.occ.column(k), imolecule.nocc(k), imolecule.lumo(k), imolecule.homo(k));
  for (int s = 0; s < 2; ++s) {
    const int major = (n + mult[s] - 1) / 2;
    const int minor = (n - mult[s] + 1) / 2;
    // For the same 6 and 4, MOs 1..4 get 2 and MOs 5..6 get 1, whichever spin is the majority.
    for (int k = 1; k <= minor; ++k) rmolecule.occr(k, s + 1) = 2.0;
    for (int k = minor + 1; k <= major; ++k) rmolecule.occr(k, s + 1) = 1.0;
  }
}

}  // namespace twostate
