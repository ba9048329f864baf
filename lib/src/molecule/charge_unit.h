// A placed molecule: an instance of a ChargeUnitType with a position (bohr),
// a normal and an in-plane vector per bead. The type is not owned and must
// outlive the unit.
//
// Placing needs a position, normal and in-plane vector for every bead of the
// type; a unit with fewer is refused with a std::runtime_error naming the
// type, as are the vector faults ChargeUnitType::rotate_each_bead refuses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "molecule/charge_unit_type.h"
#include "molecule/matrix33.h"
#include "molecule/mol_and_orb.h"
#include "molecule/vec3.h"

class ChargeUnit {
 public:
  ChargeUnit(const unsigned& id, ChargeUnitType* type, const unsigned& id2);
  // One bead per position; a normal or in-plane vector of length 1e-6 or
  // less gives that bead the normal (1, 0, 0) and in-plane vector (0, 1, 0).
  ChargeUnit(std::vector<vec3> positions, std::vector<vec3> normals, std::vector<vec3> planes, const unsigned& id,
             ChargeUnitType* type, const unsigned& id2);
  virtual ~ChargeUnit();

  void copyChargeUnit(ChargeUnit& other);

  // i beyond a list grows all three lists to i + 1 entries.
  void SetPos(const unsigned& i, const vec3& v);
  void SetNorm(const unsigned& i, const vec3& v);
  void SetPlane(const unsigned& i, const vec3& v);
  vec3 GetPos(const int& i) const { return _positions[i]; }
  vec3 GetNorm(const int& i) const { return _normals[i]; }
  vec3 GetPlane(const int& i) const { return _planes[i]; }
  std::size_t getNBeads() const { return _positions.size(); }

  const std::string& getName() const { return _name; }
  const unsigned& getId() const { return _id; }
  ChargeUnitType* getType() const { return _type; }

  // Every normal, in-plane vector and position becomes R times itself.
  void rotate(matrix33 R);
  // A new molecule of the type, placed, owning its orbital set (the type's
  // transfer orbitals, rotated); charge lists are not copied.
  std::unique_ptr<mol_and_orb> rotate_translate_beads();
  // The same placed atoms without any orbital set, for output that only
  // shows the geometry (the transfer orbitals are not turned).
  std::unique_ptr<mol_and_orb> placed_atoms() const;
  // Places this unit into molA and other into molB (working molecules of the
  // two types holding at least their transfer orbitals).
  void rot_two_mol(ChargeUnit& other, mol_and_orb& molA, mol_and_orb& molB);
  // Places this unit alone into a working molecule of its type: the atoms,
  // and with_orbitals the transfer orbitals too.
  void place_into(mol_and_orb& target, bool with_orbitals = true) const { place(&target, with_orbitals); }

 private:
  // Atoms and positions of the type's molecule, not yet placed.
  std::unique_ptr<mol_and_orb> copy_of_type() const;
  void place(mol_and_orb* target, bool with_orbitals = true) const;

  unsigned _id;
  std::string _name;
  std::vector<vec3> _positions;
  std::vector<vec3> _normals;
  std::vector<vec3> _planes;
  ChargeUnitType* _type;
  unsigned _id2;
};
