/*
 * Keeps one position, normal and in-plane vector per bead in three parallel lists and turns them
 * into placed atoms by handing their iterators to the type, which walks them in step with its own
 * beads. Every placing route ends in place(), whose size check keeps that walk inside the lists.
 * The routes differ in the target: copy_of_type() makes a fresh one, while rot_two_mol() writes
 * into the caller's molecules.
 */
#include "molecule/charge_unit.h"

#include <stdexcept>

namespace {

// A bead whose normal or in-plane vector is this short gets the standard
// orientation instead.
constexpr double kShortVector = 1e-6;

}  // namespace

// The three lists start empty, so the setters must fill them before a type with beads can be
// placed.
ChargeUnit::ChargeUnit(const unsigned& id, ChargeUnitType* type, const unsigned& id2)
    : _id(id), _type(type), _id2(id2) {}

ChargeUnit::ChargeUnit(std::vector<vec3> positions, std::vector<vec3> normals, std::vector<vec3> planes,
                       const unsigned& id, ChargeUnitType* type, const unsigned& id2)
    : _id(id), _type(type), _id2(id2) {
  if (normals.size() < positions.size() || planes.size() < positions.size())
    throw std::invalid_argument("a placed molecule needs a normal and an in-plane vector for every position");
  for (std::size_t i = 0; i < positions.size(); ++i) {
    _positions.push_back(positions[i]);
    // One short vector replaces both, so the pair stays orthogonal: normal (0, 0, 2) with a zero
    // in-plane vector becomes (1, 0, 0) and (0, 1, 0). A NaN length fails the comparison and ends
    // here too.
    if (abs(normals[i]) > kShortVector && abs(planes[i]) > kShortVector) {
      _normals.push_back(normals[i]);
      _planes.push_back(planes[i]);
    } else {
      _normals.emplace_back(1.0, 0.0, 0.0);
      _planes.emplace_back(0.0, 1.0, 0.0);
    }
  }
}

ChargeUnit::~ChargeUnit() = default;

void ChargeUnit::copyChargeUnit(ChargeUnit& other) {
  _positions = other._positions;
  _normals = other._normals;
  _planes = other._planes;
  _id2 = other._id2;
  _id = other._id;
  _type = other._type;
  _name = other._name;
}

namespace {

void set_entry(std::vector<vec3>& list, const unsigned& i, const vec3& v, std::vector<vec3>& other1,
               std::vector<vec3>& other2) {
  // Setting entry 4 of lists holding two grows all three to five; entries 2 and 3 keep default
  // vectors until they are set.
  if (i >= list.size()) {
    list.resize(i + 1);
    other1.resize(i + 1);
    other2.resize(i + 1);
  }
  list[i] = v;
}

}  // namespace

void ChargeUnit::SetPos(const unsigned& i, const vec3& v) { set_entry(_positions, i, v, _normals, _planes); }
void ChargeUnit::SetNorm(const unsigned& i, const vec3& v) { set_entry(_normals, i, v, _positions, _planes); }
void ChargeUnit::SetPlane(const unsigned& i, const vec3& v) { set_entry(_planes, i, v, _positions, _normals); }

// Positions turn about the coordinate origin, not about the unit's own centre.
void ChargeUnit::rotate(matrix33 R) {
  for (vec3& v : _normals) v = R * v;
  for (vec3& v : _planes) v = R * v;
  for (vec3& v : _positions) v = R * v;
}

void ChargeUnit::place(mol_and_orb* target, bool with_orbitals) const {
  const std::size_t beads = _type->getNBeads();
  if (_positions.size() < beads || _normals.size() < beads || _planes.size() < beads)
    throw std::runtime_error("molecule type " + _type->getName() + ": the placed molecule gives " +
                             std::to_string(_positions.size()) + " bead position(s) for " + std::to_string(beads) +
                             " bead(s)");
  _type->rotate_each_bead(_positions.cbegin(), _normals.cbegin(), _planes.cbegin(), target, with_orbitals);
}

std::unique_ptr<mol_and_orb> ChargeUnit::copy_of_type() const {
  auto mol = std::make_unique<mol_and_orb>();
  mol_and_orb& reference = _type->GetChargeUnit();
  mol->define_bs(_type->GetBS());
  mol->cp_atompos(reference);
  mol->cp_atoms(reference);
  return mol;
}

std::unique_ptr<mol_and_orb> ChargeUnit::rotate_translate_beads() {
  std::unique_ptr<mol_and_orb> mol = copy_of_type();
  auto orb = std::make_unique<Orb>();
  // The orbital set must be attached before place(), which refuses a target with fewer orbitals
  // than the type transfers.
  orb->init_orbitals_stripped(_type->GetOrb(), static_cast<int>(_type->GetTransOrbs().size()));
  mol->adopt_orb(std::move(orb));
  place(mol.get());
  return mol;
}

std::unique_ptr<mol_and_orb> ChargeUnit::placed_atoms() const {
  std::unique_ptr<mol_and_orb> mol = copy_of_type();
  place(mol.get(), false);
  return mol;
}

// If the second placement throws, molA has already been changed.
void ChargeUnit::rot_two_mol(ChargeUnit& other, mol_and_orb& molA, mol_and_orb& molB) {
  place(&molA);
  other.place(&molB);
}
