/*
 * Measures the rigid beads of a molecule once, giving each a weighted centre and a reference
 * frame, and later maps them onto requested positions and directions. The two constructors differ
 * only in where the atoms come from and meet in build(), which loads orbitals and charges, reduces
 * the orbital set and then checks the beads. rotate_each_bead() only reads that state: per bead it
 * builds a target frame from the two given vectors, combines it with the stored one and writes
 * into the target. It works bead by bead, so an exception can leave the target partly placed.
 */
#include "molecule/charge_unit_type.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <utility>

#include "clib/global_numeric.h"

namespace {

// Below this |cos| a normal and in-plane vector are taken as they are
// (normalised, not orthogonalised); above it they give no frame.
constexpr double kMaxPlaneCosine = 1e-3;

// Beads are counted from 1 in messages: index 0 reads "bead 1".
std::string bead_text(const std::string& type, std::size_t bead) {
  return "molecule type " + type + ", bead " + std::to_string(bead + 1);
}

// Rows: the eigenvectors of the orientation tensor of the bead's weighted
// atoms, largest eigenvalue first, signs as the Jacobi solver leaves them.
// The off-diagonal sums carry a plus sign (not the minus of an inertia
// tensor): stored position files were made with these axes.
matrix33 principal_frame(const mol_and_orb& mol, const std::vector<int>& atoms, const std::vector<double>& weights,
                         const vec3& centre) {
  double t[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (std::size_t k = 0; k < atoms.size(); ++k) {
    const double w = weights[k];
    // Skipping a zero weight also avoids zero times infinity, a NaN, when the atom lies so far out
    // that its squares overflow.
    if (w == 0.0) continue;
    const vec3 d = mol.GetPos(atoms[k]) - centre;
    // An atom of weight 1 at d = (1, 2, 0) adds 4, 1 and 5 to the diagonal and +2 to t[0][1].
    t[0][0] += w * (d.getY() * d.getY() + d.getZ() * d.getZ());
    t[1][1] += w * (d.getX() * d.getX() + d.getZ() * d.getZ());
    t[2][2] += w * (d.getX() * d.getX() + d.getY() * d.getY());
    t[0][1] += w * d.getX() * d.getY();
    t[0][2] += w * d.getX() * d.getZ();
    t[1][2] += w * d.getY() * d.getZ();
  }
  t[1][0] = t[0][1];
  t[2][0] = t[0][2];
  t[2][1] = t[1][2];
  matrix33 frame;
  // A tensor beyond the range of a double has no axes: the caller refuses
  // the frame's non-numbers.
  for (const auto& row : t)
    for (const double x : row)
      if (!std::isfinite(x)) {
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) frame[j][i] = std::numeric_limits<double>::quiet_NaN();
        return frame;
      }
  double eigenvalues[3], v[3][3];
  int rotations = 0;
  jacobi_nr(t, 3, eigenvalues, v, rotations);
  // The solver leaves eigenvector j in column j of v; it becomes row j here, so that frame times a
  // vector gives the components along the axes.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) frame[j][i] = v[i][j];
  return frame;
}

bool finite(const vec3& v) { return std::isfinite(v.getX()) && std::isfinite(v.getY()) && std::isfinite(v.getZ()); }

// A direction whose components lie far from 1 (1e200 or 1e-200) is scaled
// by its largest component first, so that its length, its products and the
// cross product neither overflow nor vanish; any other vector stays as it is,
// bit for bit.
vec3 direction_scale(const vec3& v) {
  // (0, 3e200, 4e200) becomes (0, 0.75, 1), whereas squaring 4e200 would overflow. A zero or
  // infinite vector passes through unchanged for the length tests in rotate_each_bead() to refuse.
  const double m = std::max({std::fabs(v.getX()), std::fabs(v.getY()), std::fabs(v.getZ())});
  return m > 0.0 && std::isfinite(m) && (m < 1e-100 || m > 1e100) ? v / m : v;
}

// For the orthonormal rows of a frame this is +1 when right-handed and -1 when left-handed, up to
// rounding.
double determinant(const matrix33& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace

void get_orient(const vec3& a, const vec3& b, const vec3& c, matrix33& m) {
  for (std::size_t j = 0; j < 3; ++j) {
    m[0][j] = a[j];
    m[1][j] = b[j];
    m[2][j] = c[j];
  }
}

ChargeUnitType::ChargeUnitType(const char* coordinates, const char* orbitals, const char* neutral, const char* charged,
                               std::string& basis, const std::vector<int>& transorbs, const unsigned& id,
                               std::string name, std::vector<std::vector<int>> beads,
                               std::vector<std::vector<double>> weights) {
  // The basis table is set and attached before the molecule receives its atoms; the other
  // constructor keeps the same order.
  _bs.set_basis_set(basis);
  _mol.define_bs(_bs);
  _mol.init(coordinates);
  build(orbitals, neutral, charged, transorbs, id, std::move(name), std::move(beads), std::move(weights));
}

ChargeUnitType::ChargeUnitType(const mol_and_orb& geometry, const char* orbitals, const char* neutral,
                               const char* charged, std::string& basis, const std::vector<int>& transorbs,
                               const unsigned& id, std::string name, std::vector<std::vector<int>> beads,
                               std::vector<std::vector<double>> weights) {
  _bs.set_basis_set(basis);
  _mol.define_bs(_bs);
  _mol.cp_atompos(geometry);
  _mol.cp_atoms(geometry);
  build(orbitals, neutral, charged, transorbs, id, std::move(name), std::move(beads), std::move(weights));
}

void ChargeUnitType::build(const char* orbitals, const char* neutral, const char* charged,
                           const std::vector<int>& transorbs, const unsigned& id, std::string name,
                           std::vector<std::vector<int>> beads, std::vector<std::vector<double>> weights) {
  // An empty name means no file, but the pointers themselves must not be null. Charges need both
  // files; one alone is ignored.
  if (orbitals[0] != '\0') _mol.init_orbitals(_orb, orbitals);
  if (neutral[0] != '\0' && charged[0] != '\0') _mol.init_charges(neutral, charged);

  unsigned n = 0;
  // The list {4, 5} strips the set to two orbitals, {-1} keeps the whole set, and an empty list
  // leaves nothing to transfer.
  if (!transorbs.empty() && transorbs[0] >= 0) {
    try {
      _orb.strip_orbitals(transorbs);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("molecule type " + name + ": " + e.what());
    }
    n = static_cast<unsigned>(transorbs.size());
  } else if (!transorbs.empty()) {
    n = _orb.getNBasis();
  }
  // These indices count within the reduced set: after choosing 4 and 5 they are 0 and 1, not the
  // original numbers.
  for (unsigned k = 0; k < n; ++k) _transorbs.push_back(k);
  _id = id;
  _name = name;

  const std::string mismatch = "number of atoms and weights do not match for charge unit <" + name + ">";
  if (beads.size() != weights.size()) throw std::invalid_argument(mismatch);
  std::string left_handed;
  for (std::size_t i = 0; i < beads.size(); ++i) {
    const std::vector<int>& atoms = beads[i];
    const std::vector<double>& w = weights[i];
    if (atoms.size() != w.size()) throw std::invalid_argument(mismatch);
    if (atoms.empty()) throw std::runtime_error(bead_text(name, i) + ": no atoms");
    vec3 centre;
    double total = 0.0;
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      // The sign is tested before the cast, which would turn a negative number into a huge one,
      // and both tests come before the position is read.
      if (atoms[k] < 0 || static_cast<unsigned>(atoms[k]) >= _mol.getN())
        throw std::runtime_error(bead_text(name, i) + ": atom number " + std::to_string(atoms[k] + 1L) +
                                 " is outside 1.." + std::to_string(_mol.getN()));
      // Weights need not sum to one, as the sum is divided by their total: x = 0 and 3 with
      // weights 1 and 2 give 6 / 3 = 2.
      centre += _mol.GetPos(atoms[k]) * w[k];
      total += w[k];
    }
    // Weights of opposite sign can cancel, such as 1 and -1, and would leave a division by zero.
    if (total == 0.0) throw std::runtime_error(bead_text(name, i) + ": the weights sum to zero");
    centre /= total;
    if (!finite(centre))
      throw std::runtime_error(bead_text(name, i) + ": the weighted centre of its atoms is beyond the range of a double");
    matrix33 frame;
    // With the unit frame, placing carries the molecule's own y axis onto the in-plane vector and
    // its z axis onto the normal.
    if (atoms.size() < 4) {
      frame.UnitMatrix();
    } else {
      frame = principal_frame(_mol, atoms, w, centre);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          if (!std::isfinite(frame[r][c]))
            throw std::runtime_error(bead_text(name, i) +
                                     ": the spread of its atoms is beyond the range of a double (no principal axes)");
      // The numbers are gathered, as in "2, 5", so that one warning after the loop covers the
      // whole type.
      if (determinant(frame) < 0.0) left_handed += (left_handed.empty() ? "" : ", ") + std::to_string(i + 1);
    }
    // The three lists grow together and only after all checks, so index i means the same bead in
    // each.
    _beads.push_back(atoms);
    _centres.push_back(centre);
    _frames.push_back(frame);
  }
  if (!left_handed.empty())
    std::cerr << "WARNING: molecule type " << name << ": the frame of bead " << left_handed
              << " is left-handed; its placed copies are mirror images of the reference" << std::endl;

  _mol.assign_orb(&_orb);
}

ChargeUnitType::~ChargeUnitType() = default;

void ChargeUnitType::rotate_each_bead(std::vector<vec3>::const_iterator pos, std::vector<vec3>::const_iterator norm,
                                      std::vector<vec3>::const_iterator plane, mol_and_orb* target, bool with_orbitals) const {
  // Zero orbitals switches off both the orbital part of the target check and the orbital loop
  // below, so an atoms-only target needs no orbital set.
  const unsigned n = with_orbitals ? static_cast<unsigned>(_transorbs.size()) : 0u;
  if (target->getN() != _mol.getN() || (n > 0 && (target->getOrb() == nullptr || target->getOrb()->getNRows() < n ||
                                                  target->getOrb()->getNBasis() != _orb.getNBasis())))
    throw std::logic_error("molecule type " + _name + ": the target molecule is not a copy of the type");
  vec3 previous;
  // The iterators advance without an end test: the caller must supply at least one entry per bead
  // in each list.
  for (std::size_t i = 0; i < _beads.size(); ++i, ++pos, ++norm, ++plane) {
    vec3 N = direction_scale(*norm), Q = direction_scale(*plane);
    const double length_n = abs(N), length_q = abs(Q);
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(length_n > 0.0) || !std::isfinite(length_n))
      throw std::runtime_error(bead_text(_name, i) + ": the normal has no direction");
    if (!(length_q > 0.0) || !std::isfinite(length_q))
      throw std::runtime_error(bead_text(_name, i) + ": the in-plane vector has no direction");
    // The limit allows about 0.06 degrees off a right angle. Normal (0, 0, 1) with in-plane vector
    // (0, 1, 0.002) has a cosine near 0.002 and is refused.
    if (std::fabs(N * Q) / (length_n * length_q) > kMaxPlaneCosine)
      throw std::runtime_error(bead_text(_name, i) + ": normal and in-plane vector are not orthogonal");
    // This order makes x, Q, N right-handed, so a bead with a right-handed frame is rotated and
    // not mirrored.
    vec3 x = Q ^ N;
    x.normalize();
    Q.normalize();
    N.normalize();
    // The orbitals of a bead whose normal follows the previous one turn with
    // the opposite normal; the atoms do not.
    const vec3 D = i > 0 && previous * N > 0.0 ? N * -1.0 : N;
    matrix33 A, B;
    get_orient(x, Q, N, A);
    get_orient(x, Q, D, B);
    // The stored frame takes reference directions to bead axes, and the transpose takes those axes
    // to space. S differs from R only where D is flipped: x and Q stay, so it then has the
    // opposite handedness.
    const matrix33 R = A.Transpose() * _frames[i];
    const matrix33 S = B.Transpose() * _frames[i];
    _mol.rotate_someatoms(_beads[i], R, *pos, _centres[i], target);
    for (const int a : _beads[i])
      if (!finite(target->GetPos(a)))
        throw std::runtime_error(bead_text(_name, i) + ": placed atom " + std::to_string(a + 1) +
                                 " is beyond the range of a double");
    // Each call covers this bead's atoms only, so a transfer orbital is complete once the loop has
    // passed all beads.
    for (unsigned k = 0; k < n; ++k) _orb.rotate_someatoms(_beads[i], &S, target->getorb(k), static_cast<int>(k));
    // The unflipped normal is kept. For normals z, z, -z only the second bead flips: the third is
    // compared with z, not with the flipped -z.
    previous = N;
  }
}
