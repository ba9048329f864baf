#include "twostate/checks.h"

#include <algorithm>
#include <string>

#include "recio/format.h"
#include "twostate/coupling_report.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

[[noreturn]] void refuse(const std::string& message) { vantor::fail({"", recio::fit(message, 80)}); }

}  // namespace

void chkmult() {
  using vantor::imolecule;
  const int n = vantor::imoleculed.nelec;
  const int m1 = imolecule.mult1, m2 = imolecule.mult2;
  if (m1 <= 0) refuse("MULTIPLICITY OF THE I-STATE MUST BE > 0");
  if (m2 <= 0) refuse("MULTIPLICITY OF THE II-STATE MUST BE > 0");
  if (m1 - 1 > n) refuse("MULTIPLICITY OF THE I-STATE CANNOT BE OBTAINED BY THE GIVEN NUMBER OF ELECTRONS");
  if (m2 - 1 > n) refuse("MULTIPLICITY OF THE II-STATE CANNOT BE OBTAINED BY THE GIVEN NUMBER OF ELECTRONS");
  if (m1 % 2 == 0 && n % 2 == 0) refuse("I-STATE: AN EVEN MULTIPLICITY IMPLIES AN ODD NUMBER OF ELECTRONS");
  if (m2 % 2 == 0 && n % 2 == 0) refuse("II-STATE: AN EVEN MULTIPLICITY IMPLIES AN ODD NUMBER OF ELECTRONS");
  if (m1 % 2 != 0 && n % 2 != 0) refuse("I-STATE: AN ODD MULTIPLICITY IMPLIES AN EVEN NUMBER OF ELECTRONS");
  if (m2 % 2 != 0 && n % 2 != 0) refuse("II-STATE: AN ODD MULTIPLICITY IMPLIES AN EVEN NUMBER OF ELECTRONS");
  // Each state's larger spin set must fit into the MOs its file gives;
  // checking 2 nao < N alone let a high multiplicity read past the matrix.
  // deMon files always give Cartesian coefficients.
  const bool spherical = vantor::lmolecule.lsph && imolecule.mosrc != 2;
  const int nbf = spherical ? vantor::imoleculed.nsph : vantor::imoleculed.nao;
  const int larger = (n + std::max(m1, m2) - 1) / 2;
  if (2 * vantor::imoleculed.nao < n || larger > nbf) refuse("NOT ENOUGH ORBITAL FUNCTIONS");
}

void errors() {
  using vantor::imolecule;
  using vantor::lmolecule;
  // A spin flip between states whose flags differ has no one-electron
  // route and writes no PMAT records, which the two-electron step would
  // still read: refused whatever the multiplicities.
  if (imolecule.isdisc == 2 && lmolecule.lamaj1 != lmolecule.lamaj2)
    vantor::fail({"", " ERRONEOUS COMBINATION OF THE COUPLE OF IDENTIFIER O", " FOR DIRECT OR REVERSE PROCEDURE"});
  // Found out here rather than by the report, after all the work.
  if (!report_normalisable(imolecule.mult1, imolecule.mult2, imolecule.isdisc))
    vantor::fail({"", " MATRELEM: NORMALIZATION = 0"});
  if (!report_within_factorials(imolecule.mult1, imolecule.mult2))
    vantor::fail({"", " *** CLEBSCH: INCREASE THE NUMBER OF FACTORIALS ***", "", "    S1 + S2 ABOVE 15 IS NOT SUPPORTED"});
}

}  // namespace twostate
