// Molecules for the Fock block tests, read through the molecular model from
// files written in a temporary directory that lives as long as the object.
#pragma once

#include <string>
#include <vector>

#include "molecule/basis_set.h"
#include "molecule/mol_and_orb.h"
#include "molecule/orb.h"
#include "temp_dir.h"

namespace fock_test {

struct Atom {
  const char* symbol;
  double x, y, z;  // Angstrom
};

// Coordinates are written with 17 significant digits, so the positions in
// bohr are those the reader makes of the given values. Without an orbital
// file the orbitals are the unit vectors (orbital j = function j), so that
// an integral picks out one block element.
class TestMolecule {
 public:
  explicit TestMolecule(const std::vector<Atom>& atoms, const std::string& basis = "INDO",
                        const std::string& orbital_file = "");
  TestMolecule(const TestMolecule&) = delete;
  TestMolecule& operator=(const TestMolecule&) = delete;
  mol_and_orb& mol() { return mol_; }
  // Basis functions of the molecule's atoms in the chosen basis.
  int functions() const;

 private:
  tavro_test::TempDir dir_;
  basis_set bs_;
  mol_and_orb mol_;
  Orb orb_;
};

// Writes the orbitals (one coefficient row each) in the punch layout with
// the format line (5D15.8) and zero energies; coefficients keep 9 digits.
void write_orbital_file(const std::string& file, const std::vector<std::vector<double>>& rows);

}  // namespace fock_test
