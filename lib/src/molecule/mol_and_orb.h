// One molecule of the molecular model: atoms (symbol, element index), their
// positions in bohr, and links to its basis table and orbital set (neither
// owned, both must outlive their use here) and to its two charge lists
// (owned). A placed molecule may also own its orbital set (adopt_orb).
//
// Files: xyz geometries in Angstrom (converted with 0.529189379 Angstrom per
// bohr), charge files of three words per atom, PDB atom records. Every
// failure (a file that cannot be opened, a malformed file, an element
// outside the linked basis table, a count that does not match) is a
// std::runtime_error naming the file where there is one. define_bs must come
// before init, init_orbitals, assign_orb and setAtomLabels.
//
// The getters take a valid atom or orbital index and are not bound-checked
// in release builds; getNBasis and getorb need a linked orbital set.
// Molecules are not copied by value (cp_atompos, cp_atoms, cp_crg).
// Single-threaded.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "molecule/basis_set.h"
#include "molecule/matrix33.h"
#include "molecule/multipoles.h"
#include "molecule/orb.h"
#include "molecule/vec3.h"

class mol_and_orb {
 public:
  struct atom_type {
    std::string symbol;
    int lbl = 0;  // element index
  };

  mol_and_orb() = default;
  mol_and_orb(const mol_and_orb&) = delete;
  mol_and_orb& operator=(const mol_and_orb&) = delete;
  ~mol_and_orb() = default;

  void define_bs(basis_set& bs) { this->bs = &bs; }
  // Reads an xyz file; returns 0.
  int init(const char* file);
  int init_charges(const char* neutral_file, const char* charged_file);
  int init_orbitals(Orb& orb, const char* file);
  void assign_orb(Orb* orb);
  // Takes ownership of an orbital set and links it (assign_orb).
  void adopt_orb(std::unique_ptr<Orb> orb);

  void cp_atompos(const mol_and_orb& other);
  void cp_atoms(const mol_and_orb& other);
  void cp_crg(const mol_and_orb& other);

  // For each listed atom a: target position of a = t + R (position of a - c).
  void rotate_someatoms(const std::vector<int>& atoms, const matrix33& R, const vec3& t, const vec3& c,
                        mol_and_orb* target) const;

  // PDB atom records; offset = atoms already in the file (0 truncates it).
  void write_pdb(std::string file, std::string resname, const int& offset) const;
  // The same records appended to a buffer (pdb_file keeps a file open).
  void append_pdb(std::string& out, const std::string& resname, const int& offset) const;
  void print(std::ostream& out) const;
  void setAtomLabels(std::vector<std::string> types, std::vector<int> labels);

  const unsigned int& getN() const { return N; }
  int getlbl(const int& i) const { return atoms[i].lbl; }
  const std::string& getSymbol(const int& i) const { return atoms[i].symbol; }
  const vec3& GetPos(const int& i) const { return positions[i]; }
  const double& getx(const int& i) const { return positions[i].getX(); }
  const double& gety(const int& i) const { return positions[i].getY(); }
  const double& getz(const int& i) const { return positions[i].getZ(); }
  const unsigned int& getNBasis() const { return orb->getNBasis(); }
  double* getorb(const unsigned& i) const { return orb->getorb(static_cast<int>(i)); }
  Orb* getOrb() const { return orb; }
  basis_set* getBS() const { return bs; }
  const int& getNel() const { return nel; }
  const multipoles* getNeutral() const { return neutral.get(); }
  const multipoles* getCharged() const { return charged.get(); }

 private:
  std::vector<atom_type> atoms;
  std::vector<vec3> positions;
  unsigned int N = 0;
  Orb* orb = nullptr;
  std::unique_ptr<multipoles> charged;
  std::unique_ptr<multipoles> neutral;
  basis_set* bs = nullptr;
  int nel = 0;
  std::unique_ptr<Orb> owned_orb;
};
