// A molecule and basis written in the test, loaded into Vantor's state
// records as the run's input steps would leave them (initialize, pointer,
// shell tables, genop, sdist, mathcon, crftable, finnel, norgtf, norsto,
// orbsym, momesym), so that the integral steps can run without files.
//
// Shells must be listed atom by atom in geometry order; coefficients are
// the raw contraction coefficients of a basis file (norgtf normalises them).
#pragma once

#include <array>
#include <vector>

namespace vantor_test {

struct FixtureShell {
  int atom;  // from 1
  int l;
  std::vector<double> expo;
  std::vector<double> coef;
};

struct FixtureMolecule {
  std::vector<std::array<double, 3>> coord;  // bohr
  std::vector<double> qsoc;                  // spin-orbit charges
  std::vector<FixtureShell> shells;
};

void load_into_records(const FixtureMolecule& m);

// Contracted s, p, d and f shells on three non-collinear atoms, compact
// enough that screening drops nothing above 1e-13; lower L on the first
// atom than on the later ones, so both roles of the swap rule occur.
FixtureMolecule spdf_molecule();

// The molecule moved by t.
FixtureMolecule translated(FixtureMolecule m, const std::array<double, 3>& t);

}  // namespace vantor_test
