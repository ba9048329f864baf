// Molecule types and placed molecules: bead frames against closed forms,
// placement invariants (distances, centres, orbitals turning with the
// atoms), the normal convention of later beads, and every refused input.
#include "molecule/charge_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "molecule/charge_unit_type.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

// Both paths are joined from TAVRO_TEST_DATA_DIR, which the build has to define as a string.
const std::string kEthylenePunch = std::string(TAVRO_TEST_DATA_DIR) + "/molecule/ethylene.punch";
const std::string kEthyleneXyz = std::string(TAVRO_TEST_DATA_DIR) + "/molecule/ethylene.xyz";

// Describes one molecule type with defaults, so a test sets only what it is about. Paths left
// empty reach the constructor as empty C strings, not as null pointers.
struct type_args {
  std::string xyz, orbitals, neutral, charged, basis = "INDO", name = "mol";
  std::vector<int> transorbs;
  std::vector<std::vector<int>> beads;
  std::vector<std::vector<double>> weights;
};

// Takes its argument by value, so the caller can change a field and build again. The c_str()
// pointers die with that copy when the function returns.
std::unique_ptr<ChargeUnitType> make_type(type_args a) {
  return std::make_unique<ChargeUnitType>(a.xyz.c_str(), a.orbitals.c_str(), a.neutral.c_str(), a.charged.c_str(),
                                          a.basis, a.transorbs, 0, a.name, a.beads, a.weights);
}

// The parentheses matter: with braces the two values would be read as a list of elements instead
// of a count and a fill value.
std::vector<double> ones(std::size_t n) { return std::vector<double>(n, 1.0); }

// Indices count from 0 here, while the error messages of the type count atoms from 1.
std::vector<int> all_atoms(int n) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) v.push_back(k);
  return v;
}

// An xyz file with one atom per position (symbols given or carbon).
std::string write_xyz(const tavro_test::TempDir& dir, const std::vector<vec3>& r,
                      const std::vector<std::string>& symbols = {}) {
  std::string text = std::to_string(r.size()) + "\ncomment\n";
  char line[128];
  for (std::size_t k = 0; k < r.size(); ++k) {
    // Coordinates are in Angstrom with twelve decimals, so rounding moves them by at most 5e-13.
    // snprintf cuts a text longer than the buffer, which would lose the newline, so this helper
    // suits only coordinates of ordinary size.
    std::snprintf(line, sizeof line, "%s %.12f %.12f %.12f\n", symbols.empty() ? "C" : symbols[k].c_str(), r[k].getX(),
                  r[k].getY(), r[k].getZ());
    text += line;
  }
  // The name depends on the number of atoms alone. A second geometry of the same size in the same
  // directory replaces the first, so a type must be built before the next file is written.
  const std::string file = dir.file("mol" + std::to_string(r.size()) + ".xyz");
  tavro_test::write_file(file, text);
  return file;
}

// A tolerance of 0 demands equal values but still accepts -0.0 for 0.0, because the difference is
// what gets compared.
void expect_matrix(const matrix33& got, const double (&want)[3][3], double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], tol) << "(" << i << ", " << j << ")";
}

void expect_vec(const vec3& got, const vec3& want, double tol) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << "component " << k;
}

// The three-vector of p coefficients of atom `first` (index of its "x").
vec3 p_of(const double* row, int first) { return vec3(row[first], row[first + 1], row[first + 2]); }

// A placed unit of one bead.
ChargeUnit one_bead(ChargeUnitType* type, vec3 pos, vec3 normal, vec3 plane) {
  // The unit keeps the raw pointer to its type, so the caller's type has to outlive the returned
  // unit.
  ChargeUnit u(0, type, static_cast<unsigned>(-1));
  // The unit starts without beads; setting index 0 creates the bead, and all three setters are
  // needed before it can be placed.
  u.SetPos(0, pos);
  u.SetNorm(0, normal);
  u.SetPlane(0, plane);
  return u;
}

}  // namespace

TEST(ChargeUnitTypeFrames, SmallBeadsHaveTheUnitFrameLargerOnesTheirAxes) {
  tavro_test::TempDir dir;
  // Centred and symmetric about the coordinate planes: the tensor is
  // diagonal, (2b^2 + 2c^2, 2a^2 + 2c^2, 2a^2 + 2b^2), and the frame is the
  // permutation sorting it in descending order.
  struct row {
    double a, b, c;
    double frame[3][3];
    // True when the sorting permutation is odd and the frame's determinant is therefore -1. The
    // order x, z, y of the third row swaps two axes; y, z, x of the second is cyclic and stays
    // right-handed.
    bool left_handed;
  };
  const std::vector<row> rows = {
      {1, 2, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false},  // 26, 20, 10
      {3, 1, 2, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, false},  // 10, 26, 20
      {1, 3, 2, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, true},   // 26, 10, 20
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b) + " " + std::to_string(r.c));
    // The order is +x, -x, +y, -y, +z, -z, so indices 0, 2 and 4 are the three positive ends.
    const std::vector<vec3> atoms = {{r.a, 0, 0}, {-r.a, 0, 0}, {0, r.b, 0}, {0, -r.b, 0}, {0, 0, r.c}, {0, 0, -r.c}};
    type_args args;
    args.xyz = write_xyz(dir, atoms);
    // Bead 0 has six atoms and gets principal axes; bead 1 has three and must keep the unit frame
    // whatever its shape. The two beads share atoms, which the type accepts.
    args.beads = {all_atoms(6), {0, 2, 4}};
    args.weights = {ones(6), ones(3)};
    // The warning is written while the type is being constructed, so the capture has to start
    // before make_type.
    testing::internal::CaptureStderr();
    auto type = make_type(args);
    const std::string err = testing::internal::GetCapturedStderr();
    expect_matrix(type->getBeadFrame(0), r.frame, 0.0);
    // Beads are numbered from 1 in the message, so index 0 appears as bead 1. The comparison is of
    // the whole text, so a warning about the three-atom bead would fail too.
    EXPECT_EQ(err, r.left_handed ? "WARNING: molecule type mol: the frame of bead 1 is left-handed; its placed copies "
                                   "are mirror images of the reference\n"
                                 : "");
    const double unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    expect_matrix(type->getBeadFrame(1), unit, 0.0);
    expect_vec(type->getBeadCentre(0), vec3(0, 0, 0), 1e-12);
    // The mean of the three positive ends, turned from Angstrom into bohr. For (1, 2, 3) it is
    // (0.333, 0.667, 1) Angstrom, or about (0.630, 1.260, 1.890) bohr.
    expect_vec(type->getBeadCentre(1), vec3(r.a, r.b, r.c) / 3.0 / 0.529189379, 1e-9);
  }
}

TEST(ChargeUnitTypeFrames, FramesAreDescendingEigenvectorsOfTheTensorAlsoWhenDegenerate) {
  // Beads in a general orientation: random, a regular tetrahedron (all
  // three eigenvalues equal, off-diagonals only rounding), linear and
  // planar (two equal). Each frame row must be a unit eigenvector of the
  // tensor, eigenvalues descending, and the solver must converge.
  double m[9] = {0.36, 0.48, -0.8, -0.8, 0.6, 0.0, 0.48, 0.64, 0.6};
  const matrix33 turn(m);
  const std::vector<std::pair<const char*, std::vector<vec3>>> beads = {
      {"random", {{0.3, 1.2, -0.7}, {1.9, -0.4, 0.2}, {-1.1, 0.8, 1.5}, {0.2, -1.6, -0.9}, {0.7, 0.1, 0.4}}},
      {"tetrahedron", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}},
      {"linear", {{0, 0, 0}, {1, 0, 0}, {2.5, 0, 0}, {4, 0, 0}}},
      {"square", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
  };
  tavro_test::TempDir dir;
  for (const auto& [name, raw] : beads) {
    SCOPED_TRACE(name);
    std::vector<vec3> atoms;
    // The shift moves the bead away from the origin, so a tensor taken about the origin instead of
    // the bead's centre would give other axes.
    for (const vec3& r : raw) atoms.push_back(turn * r + vec3(0.5, -2, 3));
    type_args args;
    args.xyz = write_xyz(dir, atoms);
    args.beads = {all_atoms(static_cast<int>(atoms.size()))};
    // Equal weights only scale the tensor by 1.5. Unequal ones would destroy the degeneracy that
    // the symmetric beads are there to test.
    args.weights = {std::vector<double>(atoms.size(), 1.5)};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto type = make_type(args);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the solver converged";
    // Read only to end the capture. Either handedness is acceptable for these beads, so a warning
    // is neither required nor refused.
    testing::internal::GetCapturedStderr();
    const mol_and_orb& mol = type->GetChargeUnit();
    const vec3 c = type->getBeadCentre(0);
    // The tensor is built again here from the stored bohr positions, independently of the type. A
    // diagonal term is the weighted squared distance from that axis; the off-diagonal products
    // enter with a plus sign.
    double t[3][3] = {};
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      const vec3 d = mol.GetPos(static_cast<int>(k)) - c;
      for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) t[i][j] += 1.5 * (i == j ? d * d - d[i] * d[i] : d[i] * d[j]);
    }
    const matrix33& f = type->getBeadFrame(0);
    // Starts at infinity so that the first eigenvalue passes the descending check.
    double previous = HUGE_VAL;
    for (int row = 0; row < 3; ++row) {
      const vec3 v(f[row][0], f[row][1], f[row][2]);
      EXPECT_NEAR(abs(v), 1.0, 1e-12);
      vec3 tv;
      for (std::size_t i = 0; i < 3; ++i) tv[i] = t[i][0] * v[0] + t[i][1] * v[1] + t[i][2] * v[2];
      // For a unit vector v, the product of v with Tv is the eigenvalue itself, so no eigenvalue
      // has to be asked of the type.
      const double lambda = tv * v;
      expect_vec(tv, v * lambda, 1e-9);
      // The slack is for equal eigenvalues, which rounding may leave in either order.
      EXPECT_LE(lambda, previous + 1e-9);
      previous = lambda;
      // Eigenvectors of equal eigenvalues are not orthogonal by themselves, so each row is checked
      // against the ones before it.
      for (int other = 0; other < row; ++other)
        EXPECT_NEAR(v * vec3(f[other][0], f[other][1], f[other][2]), 0.0, 1e-12);
    }
  }
}

TEST(ChargeUnitTypeFrames, WeightsMoveTheCentreAndZeroWeightsStayOutOfTheFrame) {
  tavro_test::TempDir dir;
  // Four atoms on the x axis make a tensor of rank one about x... plus one
  // far atom of weight 0 that would tilt the axes if it counted.
  const std::vector<vec3> atoms = {{-1, 0, 0}, {1, 0, 0}, {0, 0.5, 0}, {0, -0.5, 0}, {3, 7, 5}};
  type_args args;
  args.xyz = write_xyz(dir, atoms);
  args.beads = {all_atoms(5)};
  args.weights = {{1, 1, 2, 2, 0}};
  auto type = make_type(args);
  expect_vec(type->getBeadCentre(0), vec3(0, 0, 0), 1e-12);
  // In bohr: d = r / 0.529...; Txx = 2 * 2 * 0.25, Tyy = 2, Tzz = 2 + 1.
  const double frame[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  // The sign of an eigenvector is free, so only absolute values are compared. The expected order
  // is z, y, x, for 3, 2 and 1 in units of squared Angstrom.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(std::fabs(type->getBeadFrame(0)[i][j]), frame[i][j], 1e-12);

  // The centre lies at x = (3 * -1 + 1 * 1) / 4 = -0.5 Angstrom. The remaining atoms have weight 0
  // and must not pull on it.
  args.weights = {{3, 1, 0, 0, 0}};
  args.beads = {all_atoms(5)};
  auto weighted = make_type(args);
  expect_vec(weighted->getBeadCentre(0), vec3(-0.5, 0, 0) / 0.529189379, 1e-12);
}

TEST(ChargeUnitPlacement, UnitFrameBeadIsOnlyTranslatedOntoItsPosition) {
  tavro_test::TempDir dir;
  const std::vector<vec3> atoms = {{0.1, 0.2, 0.3}, {1.1, -0.4, 0.0}, {0.0, 0.9, -1.2}};
  type_args args;
  args.xyz = write_xyz(dir, atoms);
  args.beads = {all_atoms(3)};
  // Unequal weights put the centre at (2.3, 2.1, -3.3) / 6 = (0.383, 0.35, -0.55) Angstrom, away
  // from the plain mean, so a placement that ignored the weights would miss P.
  args.weights = {{1, 2, 3}};
  tavro_test::write_file(dir.file("n.q"), "C 1 0.1\nC 2 0.2\nC 3 -0.3\n");
  tavro_test::write_file(dir.file("c.q"), "C 1 0.5\nC 2 0.2\nC 3 0.3\n");
  args.neutral = dir.file("n.q");
  args.charged = dir.file("c.q");
  auto type = make_type(args);
  EXPECT_EQ(type->GetChargeUnit().getCharged()->mpls, (std::vector<double>{0.5, 0.2, 0.3}));
  EXPECT_TRUE(type->GetTransOrbs().empty());
  const vec3 P(5, -6, 7);
  // Lengths of normal and in-plane vector do not matter.
  for (const auto& [n, q] :
       {std::pair<vec3, vec3>{{0, 0, 1}, {0, 1, 0}}, std::pair<vec3, vec3>{{0, 0, 2}, {0, 3, 0}}}) {
    // Q x N = y x z = x here, so the record's frame is the unit matrix. The bead's own frame is
    // the unit matrix as well, which leaves a pure shift.
    ChargeUnit u = one_bead(type.get(), P, n, q);
    const auto placed = u.rotate_translate_beads();
    const vec3 shift = P - type->getBeadCentre(0);
    for (int a = 0; a < 3; ++a) expect_vec(placed->GetPos(a), type->GetChargeUnit().GetPos(a) + shift, 1e-12);
  }
}

TEST(ChargeUnitPlacement, EthyleneKeepsItsShapeAndItsOrbitalsTurnWithIt) {
  type_args args;
  args.xyz = kEthyleneXyz;
  args.orbitals = kEthylenePunch;
  args.transorbs = {-1};  // the whole set
  args.beads = {all_atoms(6)};
  args.weights = {{12, 12, 1, 1, 1, 1}};
  testing::internal::CaptureStderr();
  auto type = make_type(args);
  const std::string warning = testing::internal::GetCapturedStderr();
  // Two carbons with one s and three p functions each and four hydrogens with one s each make 12
  // basis functions, and as many orbitals. The coefficient indices used below rely on this layout.
  ASSERT_EQ(type->GetTransOrbs().size(), 12u);
  const mol_and_orb& ref = type->GetChargeUnit();

  const vec3 P(3.0, -2.0, 10.0);
  const vec3 normal(1.0, 2.0, -0.5), plane_raw(0.3, -0.1, 0.7);
  // Removes the part along the normal, since placement refuses vectors that are not orthogonal.
  // The products are -0.25 and 5.25, so 0.0476 times the normal is added, giving about (0.348,
  // -0.005, 0.676).
  const vec3 plane = plane_raw - normal * ((plane_raw * normal) / (normal * normal));  // made orthogonal
  ChargeUnit u = one_bead(type.get(), P, normal, plane);
  const auto placed = u.rotate_translate_beads();

  // Distances stay; the weighted centre lands on P.
  vec3 centre;
  double total = 0;
  for (int a = 0; a < 6; ++a) {
    for (int b = 0; b < 6; ++b)
      EXPECT_NEAR(abs(placed->GetPos(a) - placed->GetPos(b)), abs(ref.GetPos(a) - ref.GetPos(b)), 1e-12);
    // The sum uses the same weights as the type, 28 in total; the plain mean of the atoms need not
    // land on P.
    centre += placed->GetPos(a) * args.weights[0][static_cast<std::size_t>(a)];
    total += args.weights[0][static_cast<std::size_t>(a)];
  }
  expect_vec(centre / total, P, 1e-12);

  // The frame's rows are the axes by descending eigenvalue: the plane's
  // normal (largest), the in-plane axis across the C=C bond, the C=C axis
  // (smallest). So the record's normal drives the C=C bond and Q x N the
  // molecular plane's normal; the frame (z, y, x) is left-handed.
  vec3 n_unit = normal, q_unit = plane;
  n_unit.normalize();
  q_unit.normalize();
  // Q and N are orthogonal unit vectors, so their cross product already has length 1 and needs no
  // normalizing.
  const vec3 x_unit = q_unit ^ n_unit;
  const vec3 bond = placed->GetPos(0) - placed->GetPos(1);
  EXPECT_NEAR(abs(bond ^ n_unit), 0.0, 1e-12);
  // Each difference to atom 0 is perpendicular to Q x N, so the placed molecule lies in the plane
  // spanned by Q and N.
  for (int a = 1; a < 6; ++a) EXPECT_NEAR((placed->GetPos(a) - placed->GetPos(0)) * x_unit, 0.0, 1e-12);
  EXPECT_EQ(warning,
            "WARNING: molecule type mol: the frame of bead 1 is left-handed; its placed copies are mirror "
            "images of the reference\n");

  // Orbitals: the pi orbital (6) points along Q x N on both carbons, the
  // same way on both.
  const double* pi = placed->getorb(5);
  // Each carbon's p block follows its s coefficient: s at 0 and 4, p from 1 and from 5.
  const vec3 p1 = p_of(pi, 1), p2 = p_of(pi, 5);
  // The orbital is shared equally by the two carbons, so each holds a coefficient of size
  // sqrt(0.5). Its overall sign is arbitrary, hence the absolute value.
  EXPECT_NEAR(std::fabs(p1 * x_unit), std::sqrt(0.5), 1e-8);
  EXPECT_NEAR(abs(p1 ^ x_unit), 0.0, 1e-8);
  expect_vec(p2, p1, 1e-8);
  // Mirror image: the triple product of the C=C bond, the H1-H2 vector
  // across it and the pi orbital changes sign.
  const auto triple = [](const mol_and_orb& m, const double* pi_row) {
    return ((m.GetPos(0) - m.GetPos(1)) ^ (m.GetPos(2) - m.GetPos(3))) * p_of(pi_row, 1);
  };
  // The reference value must be clearly away from zero, otherwise the change of sign checked next
  // would prove nothing.
  EXPECT_GT(triple(ref, type->GetOrb().getorb(5)), 1.0);
  EXPECT_NEAR(triple(*placed, pi), -triple(ref, type->GetOrb().getorb(5)), 1e-8);
  // Every orbital keeps its s coefficients and the set stays orthonormal.
  for (int i = 0; i < 12; ++i) {
    // Indices 0 and 4 are the carbons' s functions, 8 to 11 the hydrogens'. An s function has no
    // direction, so these must be copied bit for bit.
    for (int m : {0, 4, 8, 9, 10, 11}) EXPECT_EQ(placed->getorb(i)[m], type->GetOrb().getorb(i)[m]);
    for (int j = 0; j < 12; ++j) {
      double dot = 0;
      for (int m = 0; m < 12; ++m) dot += placed->getorb(i)[m] * placed->getorb(j)[m];
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 5e-8);
    }
  }
  // The sigma orbital 2 (along C=C) turns like the C=C bond.
  const vec3 bond_ref = ref.GetPos(0) - ref.GetPos(1);
  const double* sigma_ref = type->GetOrb().getorb(1);
  const double* sigma = placed->getorb(1);
  // Compares the component of the p vector along the bond before and after placement. Together
  // with the equal lengths checked next, it fixes the angle between orbital and bond.
  EXPECT_NEAR(p_of(sigma, 1) * bond / abs(bond), p_of(sigma_ref, 1) * bond_ref / abs(bond_ref), 1e-8);
  EXPECT_NEAR(abs(p_of(sigma, 1)), abs(p_of(sigma_ref, 1)), 1e-12);
  EXPECT_EQ(placed->getNeutral(), nullptr) << "charge lists are not copied";
}

TEST(ChargeUnitPlacement, LaterBeadWithTheSameNormalTurnsItsOrbitalsTheOtherWay) {
  // Two carbons, one per bead (unit frames), orbitals: one transfer orbital
  // with p coefficients (0.1, 0.2, 0.3) on both.
  tavro_test::TempDir dir;
  const std::string xyz = write_xyz(dir, {{0, 0, 0}, {0, 0, 3.5}});
  // Five fields of 15 characters per line, so the eight coefficients of two carbons take one line
  // of five and one of three.
  std::string pun = "(5D15.8)\n";
  // Two carbons have eight basis functions, hence eight orbitals. They are all alike, which does
  // no harm because only the first is used.
  for (int i = 0; i < 8; ++i)
    pun +=
        " 1 Alpha 0.0\n 0.50000000D+00 0.10000000D+00 0.20000000D+00 0.30000000D+00 0.50000000D+00\n"
        " 0.10000000D+00 0.20000000D+00 0.30000000D+00\n";
  tavro_test::write_file(dir.file("c2.pun"), pun);
  type_args args;
  args.xyz = xyz;
  args.orbitals = dir.file("c2.pun");
  args.transorbs = {0};
  args.beads = {{0}, {1}};
  args.weights = {{1}, {1}};
  auto type = make_type(args);
  for (const double second_normal : {1.0, -1.0}) {
    SCOPED_TRACE(second_normal);
    // Only the second bead's normal varies. With -z, Q x N = y x (-z) = -x, so x and z both change
    // sign, a half turn about y; with +z the orbital's z alone changes.
    ChargeUnit u({{0, 0, 0}, {0, 0, 10}}, {{0, 0, 1}, {0, 0, second_normal}}, {{0, 1, 0}, {0, 1, 0}}, 0, type.get(), 0);
    const auto placed = u.rotate_translate_beads();
    expect_vec(p_of(placed->getorb(0), 1), vec3(0.1, 0.2, 0.3), 1e-15);
    // Same direction as bead 0: the orbital frame's normal is negated, so
    // z flips; opposite: the atom frame itself already flips x and z.
    expect_vec(p_of(placed->getorb(0), 5), second_normal > 0 ? vec3(0.1, 0.2, -0.3) : vec3(-0.1, 0.2, -0.3), 1e-15);
    EXPECT_NEAR(placed->getz(1), 10.0, 1e-12) << "atoms use the unit's normal";
    EXPECT_EQ(placed->getorb(0)[4], 0.5);
    // The geometry-only copy lands on the very same bits, without orbitals.
    const auto atoms = u.placed_atoms();
    EXPECT_EQ(atoms->getOrb(), nullptr);
    ASSERT_EQ(atoms->getN(), placed->getN());
    for (int a = 0; a < 2; ++a) {
      EXPECT_EQ(atoms->getSymbol(a), placed->getSymbol(a));
      for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(atoms->GetPos(a)[c], placed->GetPos(a)[c]);
    }
  }
}

TEST(ChargeUnitPlacement, TwoUnitsIntoWorkingMolecules) {
  type_args args;
  args.xyz = kEthyleneXyz;
  args.orbitals = kEthylenePunch;
  args.transorbs = {5, 6};
  args.beads = {all_atoms(6)};
  args.weights = {ones(6)};
  testing::internal::CaptureStderr();
  auto type = make_type(args);
  testing::internal::GetCapturedStderr();
  // The type keeps just the chosen orbitals and numbers them anew, so the requested 5 and 6 become
  // 0 and 1. Code that reads the type's orbitals must use the new numbers.
  ASSERT_EQ(type->GetTransOrbs(), (std::vector<unsigned>{0, 1}));
  EXPECT_NEAR(type->GetOrb().getEnergies()[0], -10.0226149, 1e-6) << "the pi orbital came first";

  // The working molecules are given basis, positions, atoms and orbitals before rot_two_mol writes
  // into them. They hold pointers into orbs, so both arrays have to live equally long.
  mol_and_orb work[2];
  Orb orbs[2];
  for (int k = 0; k < 2; ++k) {
    work[k].define_bs(type->GetBS());
    work[k].cp_atompos(type->GetChargeUnit());
    work[k].cp_atoms(type->GetChargeUnit());
    orbs[k].init_orbitals_stripped(type->GetOrb(), 2);
    work[k].assign_orb(&orbs[k]);
  }
  ChargeUnit a = one_bead(type.get(), {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  ChargeUnit b = one_bead(type.get(), {0, 0, 7}, {0, 0, 1}, {0, 1, 0});
  // The calling unit goes into the first molecule and its argument into the second.
  a.rot_two_mol(b, work[0], work[1]);
  const auto placed_b = b.rotate_translate_beads();
  // Tolerance 0: writing into an existing molecule must give the same positions as building a new
  // one.
  for (int at = 0; at < 6; ++at) expect_vec(work[1].GetPos(at), placed_b->GetPos(at), 0.0);
  EXPECT_NEAR(work[1].getz(0) - work[0].getz(0), 7.0, 1e-12);

  ChargeUnit copy(1, nullptr, 2);
  // The copy starts with no type and no beads, and takes both from b. It points to the same type
  // object, so that type must outlive both units.
  copy.copyChargeUnit(b);
  EXPECT_EQ(copy.getType(), type.get());
  expect_vec(copy.GetPos(0), vec3(0, 0, 7), 0.0);
}

TEST(ChargeUnit, BeadListsGrowTogetherAndShortVectorsGetTheStandardFrame) {
  ChargeUnit u(3, nullptr, 4);
  // Setting bead 2 of an empty unit creates beads 0 to 2 in all three lists, and whatever was not
  // set reads as the zero vector.
  u.SetNorm(2, vec3(1, 2, 3));
  expect_vec(u.GetNorm(2), vec3(1, 2, 3), 0.0);
  expect_vec(u.GetPos(2), vec3(), 0.0);
  expect_vec(u.GetPlane(1), vec3(), 0.0);
  EXPECT_EQ(u.getId(), 3u);
  EXPECT_EQ(u.getName(), "");

  // Bead 0 has a normal that is too short, bead 1 an in-plane vector that is too short. Either one
  // replaces the pair by x and y, so the usable (0, 0, 5) of bead 0 goes as well. The third
  // entries have no position to belong to.
  ChargeUnit v({{1, 1, 1}, {2, 2, 2}}, {{1e-7, 0, 0}, {0, 0, 1}, {9, 9, 9}}, {{0, 0, 5}, {0, 1e-7, 0}, {9, 9, 9}}, 0,
               nullptr, 0);
  for (int k = 0; k < 2; ++k) {
    expect_vec(v.GetNorm(k), vec3(1, 0, 0), 0.0);
    expect_vec(v.GetPlane(k), vec3(0, 1, 0), 0.0);
  }
  // A quarter turn about z, (x, y, z) to (-y, x, z). Positions turn about the origin, so (2, 2, 2)
  // goes to (-2, 2, 2), and the normal x becomes y.
  double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  v.rotate(matrix33(m));
  expect_vec(v.GetPos(1), vec3(-2, 2, 2), 0.0);
  expect_vec(v.GetNorm(0), vec3(0, 1, 0), 0.0);
}

TEST(ChargeUnitTypeErrors, FaultyDescriptionsAreRefusedNamingTheTypeOrFile) {
  tavro_test::TempDir dir;
  const std::string xyz = write_xyz(dir, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  struct row {
    const char* name;
    std::vector<std::vector<int>> beads;
    std::vector<std::vector<double>> weights;
    std::vector<int> transorbs;
    std::string message;
    // Tells which of the two handlers must catch the error. Neither exception class derives from
    // the other, so the order of the handlers does not matter.
    bool invalid_argument;
  };
  const std::string mismatch = "number of atoms and weights do not match for charge unit <mol>";
  // Beads hold indices from 0 and messages count from 1: with three atoms, index 3 is reported as
  // 4 and index -1 as 0. Without an orbital file the range of orbitals is empty and printed as
  // 1..0.
  const std::vector<row> rows = {
      {"groups differ", {{0, 1}}, {{1, 1}, {1}}, {}, mismatch, true},
      {"counts differ", {{0, 1}}, {{1}}, {}, mismatch, true},
      {"atom number above the atoms",
       {{0, 3}},
       {{1, 1}},
       {},
       "molecule type mol, bead 1: atom number 4 is outside 1..3",
       false},
      {"atom number 0", {{0}, {-1}}, {{1}, {1}}, {}, "molecule type mol, bead 2: atom number 0 is outside 1..3", false},
      {"empty bead", {{0}, {}}, {{1}, {}}, {}, "molecule type mol, bead 2: no atoms", false},
      {"weights summing to zero", {{0, 1}}, {{1, -1}}, {}, "molecule type mol, bead 1: the weights sum to zero", false},
      {"transfer orbital without orbitals",
       {{0}},
       {{1}},
       {0},
       "molecule type mol: transfer orbital 1 is outside the orbitals 1..0",
       false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    type_args args;
    args.xyz = xyz;
    args.beads = r.beads;
    args.weights = r.weights;
    args.transorbs = r.transorbs;
    try {
      make_type(args);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_TRUE(r.invalid_argument);
      // One side is a std::string, so the texts are compared and not the pointers.
      EXPECT_EQ(e.what(), r.message);
    } catch (const std::runtime_error& e) {
      EXPECT_FALSE(r.invalid_argument);
      EXPECT_EQ(e.what(), r.message);
    }
  }
  type_args missing;
  missing.xyz = dir.file("none.xyz");
  try {
    make_type(missing);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), "Failed to open file " + dir.file("none.xyz") + ": No such file or directory");
  }
}

TEST(ChargeUnitPlacementErrors, VectorsThatGiveNoFrameAndMissingBeadsAreRefused) {
  tavro_test::TempDir dir;
  type_args args;
  args.xyz = write_xyz(dir, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Bead 1 is placed correctly in each row, so the messages must name bead 2.
  args.beads = {{0}, {1, 2}};
  args.weights = {{1}, {1, 1}};
  auto type = make_type(args);
  // Values just inside and just outside the limit of 1e-3. The in-plane vectors below have length
  // 1, so their product with the normal z is exactly this number.
  const double tilt = 0.999e-3, too_much = 1.001e-3;
  struct row {
    const char* name;
    vec3 normal, plane;
    std::string message;  // empty: placed
  };
  // The last row matters because comparisons with NaN are false: a check that only asks whether
  // the length is too small would let it pass.
  const std::vector<row> rows = {
      {"zero normal", {0, 0, 0}, {0, 1, 0}, "molecule type mol, bead 2: the normal has no direction"},
      {"zero in-plane vector", {0, 0, 1}, {0, 0, 0}, "molecule type mol, bead 2: the in-plane vector has no direction"},
      {"parallel", {0, 0, 1}, {0, 0, -2}, "molecule type mol, bead 2: normal and in-plane vector are not orthogonal"},
      {"clearly not orthogonal",
       {0, 0, 1},
       {0, std::sqrt(1 - too_much * too_much), too_much},
       "molecule type mol, bead 2: normal and in-plane vector are not orthogonal"},
      {"nearly orthogonal", {0, 0, 1}, {0, std::sqrt(1 - tilt * tilt), tilt}, ""},
      {"not a number", {0, 0, std::nan("")}, {0, 1, 0}, "molecule type mol, bead 2: the normal has no direction"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ChargeUnit u(0, type.get(), 0);
    u.SetPos(0, {0, 0, 0});
    u.SetNorm(0, {0, 0, 1});
    u.SetPlane(0, {0, 1, 0});
    u.SetPos(1, {1, 1, 1});
    u.SetNorm(1, r.normal);
    u.SetPlane(1, r.plane);
    // Both outcomes are checked in one place. A row that is placed must have an empty message, and
    // a row that is refused must have the text thrown.
    try {
      const auto placed = u.rotate_translate_beads();
      EXPECT_EQ(r.message, "");
      for (int a = 0; a < 3; ++a)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(placed->GetPos(a)[k]));
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), r.message);
    }
  }
  ChargeUnit one_bead_only = one_bead(type.get(), {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  try {
    one_bead_only.rotate_translate_beads();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // Both sides are C strings here, so the STREQ form is needed to compare the text instead of
    // the addresses.
    EXPECT_STREQ(e.what(), "molecule type mol: the placed molecule gives 1 bead position(s) for 2 bead(s)");
  }
}

namespace {

// Geometries whose coordinates are finite in bohr but whose bead centre,
// spread or placement are not: refused by name, never a non-finite position.
// Directions of extreme size place as their unit vectors do.
TEST(ChargeUnitRanges, CentresSpreadsAndPlacementsBeyondADoubleAreRefused) {
  tavro_test::TempDir dir;
  const auto xyz = [&](const std::string& name, const std::string& atoms) {
    // The first header line is one word that is not a number; the reader only wants a single word
    // there and takes the atoms from the lines below.
    tavro_test::write_file(dir.file(name), "n\ncomment\n" + atoms);
    return dir.file(name);
  };
  struct row {
    const char* name;
    std::string atoms;
    std::vector<double> weights;
    std::string message;
  };
  // 9e307 Angstrom is about 1.70e308 bohr and still fits. Weight 2 takes the first sum past the
  // limit of about 1.80e308. In the second row the centre cancels to 0 but the squared distances
  // overflow; it has four atoms so that principal axes are needed at all.
  const std::vector<row> rows = {
      {"centre", "C 9e307 0 0\nC 9e307 0 0\n", {2, 2}, "molecule type mol, bead 1: the weighted centre of its atoms is "
                                                        "beyond the range of a double"},
      {"spread", "C 9e307 0 0\nC -9e307 0 0\nC 0 9e307 0\nC 0 -9e307 0\n", {1, 1, 1, 1},
       "molecule type mol, bead 1: the spread of its atoms is beyond the range of a double (no principal axes)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    type_args args;
    args.xyz = xyz(std::string(r.name) + ".xyz", r.atoms);
    args.beads = {all_atoms(static_cast<int>(r.weights.size()))};
    args.weights = {r.weights};
    try {
      make_type(args);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), r.message);
    }
  }

  // Two atoms 1e308 bohr either side of the centre: placed near the largest
  // double, one of them would lie beyond it.
  type_args wide;
  wide.xyz = xyz("wide.xyz", "C -5e307 0 0\nC 5e307 0 0\n");
  wide.beads = {{0, 1}};
  wide.weights = {{1, 1}};
  auto type = make_type(wide);
  // 5e307 Angstrom is about 9.4e307 bohr, so atom 2 would land at 1.5e308 + 0.94e308, above the
  // largest double, while atom 1 would still fit.
  ChargeUnit far = one_bead(type.get(), {1.5e308, 0, 0}, {0, 0, 1}, {0, 1, 0});
  try {
    far.placed_atoms();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "molecule type mol, bead 1: placed atom 2 is beyond the range of a double");
  }

  // Normal and in-plane vector of 1e200 or 1e-200 per component: directions
  // all the same.
  type_args small;
  small.xyz = write_xyz(dir, {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
  small.beads = {{0, 1, 2}};
  small.weights = {{1, 1, 1}};
  auto t = make_type(small);
  const auto unit = one_bead(t.get(), {1, 2, 3}, {0, 0.6, 0.8}, {0, 0.8, -0.6}).placed_atoms();
  // The square of 1e200 overflows to infinity and that of 1e-200 underflows to zero, so a length
  // taken straight from the squares would be useless. Both scales must give the atoms of the
  // unscaled vectors.
  for (const double scale : {1e200, 1e-200}) {
    SCOPED_TRACE(scale);
    const auto placed =
        one_bead(t.get(), {1, 2, 3}, {0, 0.6 * scale, 0.8 * scale}, {0, 0.8 * scale, -0.6 * scale}).placed_atoms();
    for (int a = 0; a < 3; ++a) expect_vec(placed->GetPos(a), unit->GetPos(a), 1e-14);
  }
}

}  // namespace
