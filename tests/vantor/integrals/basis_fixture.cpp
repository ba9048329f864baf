/*
 * Fills the program's global records from a molecule built in code, so that integral tests need no
 * input or basis file. A test takes a molecule, moves it if it wants to, and loads it; the tables
 * and the normalisation are then derived from the loaded records.
 */
#include "basis_fixture.h"

#include "vantor/basis_tables.h"
#include "vantor/boys.h"
#include "vantor/initialize.h"
#include "vantor/labels.h"
#include "vantor/math_tables.h"
#include "vantor/normalisation.h"
#include "vantor/main_sequence.h"
#include "vantor/records.h"

namespace vantor_test {

using namespace vantor;

// The records count from 1, the fixture's vectors from 0. Each shell needs at least as many
// coefficients as exponents.
void load_into_records(const FixtureMolecule& m) {
  initialize();
  pointer();
  const int natom = int(m.coord.size());
  imoleculed.natom = natom;
  imolecule.natin = natom;
  for (int i = 1; i <= natom; ++i) {
    for (int d = 1; d <= 3; ++d) rmolecule.coord(d, i) = m.coord[std::size_t(i - 1)][std::size_t(d - 1)];
    rmolecule.qsoc(i) = m.qsoc[std::size_t(i - 1)];
    // The nuclear charge is set to the spin-orbit charge, as the fixture holds only one.
    rmolecule.zatom(i) = m.qsoc[std::size_t(i - 1)];
  }
  int nshell = 0, ngtf = 0, nao = 0;
  for (const FixtureShell& s : m.shells) {
    ++nshell;
    imoleculed.shatom(nshell) = s.atom;
    imoleculed.shl(nshell) = s.l;
    imoleculed.shnpr(nshell) = int(s.expo.size());
    for (std::size_t p = 0; p < s.expo.size(); ++p) {
      ++ngtf;
      rmoleculed.expo(ngtf) = s.expo[p];
      rmolecule.ccoef(ngtf) = s.coef[p];
    }
    nao += cartesian_count(s.l);
  }
  imoleculed.nshell = nshell;
  imolecule.ngtf = ngtf;
  imoleculed.nao = nao;
  // Needs the shells and counts stored above; for spdf_molecule these are 8 shells and 14
  // primitives.
  derive_basis_tables();
  normalise_basis();
}

FixtureMolecule spdf_molecule() {
  FixtureMolecule m;
  m.coord = {{0.10, -0.20, 0.30}, {1.45, 0.85, 0.40}, {-0.95, 1.10, -0.60}};
  m.qsoc = {3.0, 5.0, 2.0};
  m.shells = {
      {1, 0, {3.2, 0.9, 0.35}, {0.15, 0.55, 0.45}},
      {1, 1, {1.6, 0.5}, {0.4, 0.7}},
      {2, 2, {1.1, 0.45}, {0.6, 0.5}},
      {2, 0, {0.8}, {1.0}},
      {2, 1, {0.7}, {1.0}},
      {3, 3, {0.9, 0.4}, {0.5, 0.6}},
      {3, 1, {1.2, 0.3}, {0.3, 0.8}},
      {3, 2, {0.6}, {1.0}},
  };
  return m;
}

// Works on its own copy; shells name their atom by number, so they move along.
FixtureMolecule translated(FixtureMolecule m, const std::array<double, 3>& t) {
  for (auto& r : m.coord)
    for (int d = 0; d < 3; ++d) r[std::size_t(d)] += t[std::size_t(d)];
  return m;
}

}  // namespace vantor_test
