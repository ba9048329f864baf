// A molecule type: its basis table, reference molecule (bohr), orbital set
// reduced to the transfer orbitals, optional charges, and its beads (rigid
// fragments) with weighted centre and orientation frame each.
//
// A bead of fewer than four atoms has the unit frame; a larger one the
// eigenvectors of its orientation tensor (off-diagonal sums with a plus
// sign), row j the eigenvector of the j-th largest eigenvalue, signs as the
// Jacobi solver returns them: a frame may be left-handed, and then its
// placed copies are mirror images of the reference (one warning line on
// standard error at construction names the type). Position files written for
// these conventions rely on them.
//
// Construction failures: bead and weight groups that do not match are a
// std::invalid_argument; an empty bead, an atom number outside the molecule,
// weights summing to zero, and every reader failure are std::runtime_error
// naming the type or file. Placement (rotate_each_bead) refuses a zero,
// parallel or clearly non-orthogonal normal and in-plane vector with a
// std::runtime_error naming the type and bead. A type is not changed after
// construction, so several threads may place copies of it at once (each into
// a target of its own); it is neither copied nor moved (its molecule points
// into it).
#pragma once

#include <string>
#include <vector>

#include "framework/property.h"
#include "molecule/basis_set.h"
#include "molecule/matrix33.h"
#include "molecule/mol_and_orb.h"
#include "molecule/orb.h"
#include "molecule/vec3.h"

class ChargeUnitType {
 public:
  // Files (orbital and charge files may be empty strings), basis-table name,
  // transfer orbitals (0-based; empty: none; first entry below 0: the whole
  // set), id, name, bead atom lists (0-based) and bead weight lists.
  ChargeUnitType(const char* coordinates, const char* orbitals, const char* neutral, const char* charged,
                 std::string& basis, const std::vector<int>& transorbs, const unsigned& id, std::string name,
                 std::vector<std::vector<int>> beads, std::vector<std::vector<double>> weights);
  // The same with the geometry already read (atoms and positions are
  // copied; it must have been read with the basis table of that name).
  ChargeUnitType(const mol_and_orb& geometry, const char* orbitals, const char* neutral, const char* charged,
                 std::string& basis, const std::vector<int>& transorbs, const unsigned& id, std::string name,
                 std::vector<std::vector<int>> beads, std::vector<std::vector<double>> weights);
  ChargeUnitType(const ChargeUnitType&) = delete;
  ChargeUnitType& operator=(const ChargeUnitType&) = delete;
  ~ChargeUnitType();

  basis_set& GetBS() { return _bs; }
  mol_and_orb& GetChargeUnit() { return _mol; }
  const Orb& GetOrb() const { return _orb; }
  const std::vector<unsigned>& GetTransOrbs() const { return _transorbs; }
  const unsigned& getId() const { return _id; }
  const std::string& getName() const { return _name; }
  void setOptions(Property* options) { _options = options; }
  Property* getOptions() const { return _options; }

  std::size_t getNBeads() const { return _beads.size(); }
  const std::vector<int>& getBeadAtoms(std::size_t i) const { return _beads[i]; }
  const vec3& getBeadCentre(std::size_t i) const { return _centres[i]; }
  const matrix33& getBeadFrame(std::size_t i) const { return _frames[i]; }

  // Places every bead: positions, normals and in-plane vectors from the
  // given first entries (one per bead of this type), atoms and transfer
  // orbitals into target (the atoms alone without with_orbitals, for
  // copies that never use their orbitals).
  void rotate_each_bead(std::vector<vec3>::const_iterator pos, std::vector<vec3>::const_iterator norm,
                        std::vector<vec3>::const_iterator plane, mol_and_orb* target,
                        bool with_orbitals = true) const;

 private:
  // Everything after the geometry.
  void build(const char* orbitals, const char* neutral, const char* charged, const std::vector<int>& transorbs,
             const unsigned& id, std::string name, std::vector<std::vector<int>> beads,
             std::vector<std::vector<double>> weights);

  basis_set _bs;
  mol_and_orb _mol;
  Orb _orb;
  Property* _options = nullptr;
  std::vector<unsigned> _transorbs;
  unsigned _id = 0;
  std::string _name;
  std::vector<std::vector<int>> _beads;
  std::vector<vec3> _centres;
  std::vector<matrix33> _frames;
};

// The rows of m become a, b, c.
void get_orient(const vec3& a, const vec3& b, const vec3& c, matrix33& m);
