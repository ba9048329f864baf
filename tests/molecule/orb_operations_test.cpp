// Orbital sets in memory: stripping, stripped copies, group rotation checked
// against closed forms and invariants, d-group reordering, the dimer set and
// the guess-file layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "molecule/basis_set.h"
#include "molecule/orb.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

// A full set of the given labels whose coefficient m of orbital i is
// value(i, m), filled through a guess file (the set's own writer and reader).
double value(int i, int m) { return 0.01 * (i + 1) + 0.1 * (m + 1) * ((i + m) % 2 == 0 ? 1 : -1); }

// The file has one header and n coefficients for each of the n labels, so the set is square.
// Energies come out as 0.5, -1.5, -2.5, -3.5 and so on, because to_string(-0) is "0" without a
// sign; the strip and copy tests rely on these numbers.
void fill(Orb& orb, std::vector<std::string> labels) {
  const int n = static_cast<int>(labels.size());
  tavro_test::TempDir dir;
  std::string text = "(5D15.8)\n";
  for (int i = 0; i < n; ++i) {
    text += " " + std::to_string(i + 1) + " Alpha " + std::to_string(-i) + ".5\n";
    for (int m = 0; m < n; ++m) {
      char buf[32];
      // The width of 15 is exactly sign or blank, one digit, the point, eight digits and a
      // four-character exponent, so neighbouring fields touch and must be split by column. The
      // values have two decimals, so eight digits print them without loss.
      std::snprintf(buf, sizeof buf, "% 15.8E", value(i, m));
      text += buf;
      // The second condition closes a short last line. Joining both in one test keeps n = 5 or 10
      // from getting an extra empty line, which would stand where the next header is expected.
      if ((m + 1) % 5 == 0 || m + 1 == n) text += "\n";
    }
  }
  tavro_test::write_file(dir.file("orb.pun"), text);
  // The set must be read here, while dir is still in scope; nothing refers to the file afterwards.
  orb.init_orbitals(labels.data(), n, dir.file("orb.pun").c_str());
}

// The nine numbers are given row by row. The first column (0, 1, 0) is the image of x and the
// second (-1, 0, 0) that of y, so a rotated p group has x' = -y, y' = x, z' = z.
matrix33 rotation_z90() {
  double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  return matrix33(m);
}

matrix33 some_rotation() {
  // Rotation by 40 degrees about (1, 2, 2) / 3 (Rodrigues).
  const double c = std::cos(0.7), s = std::sin(0.7), x = 1.0 / 3, y = 2.0 / 3, z = 2.0 / 3;
  // The angle of 0.7 is in radians, about 40.1 degrees. The axis has length 1, since 1 + 4 + 4 =
  // 9, and without that the matrix would not be orthogonal and the invariants checked below would
  // not hold.
  double m[9] = {c + x * x * (1 - c),     x * y * (1 - c) - z * s, x * z * (1 - c) + y * s,
                 y * x * (1 - c) + z * s, c + y * y * (1 - c),     y * z * (1 - c) - x * s,
                 z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)};
  return matrix33(m);
}

// Table order of the d labels, used to name the failing component; its index m fits the set that
// has not been reordered.
const std::vector<std::string> kD = {"xx", "yy", "zz", "xy", "xz", "yz"};

}  // namespace

// The list may repeat an orbital and need not ascend: {3, 0, 3} makes rows 0 and 2 equal copies of
// old orbital 3 and row 1 old orbital 0. This needs the old rows kept until all new ones are
// taken, as row 0 is overwritten by a later orbital.
TEST(OrbStrip, KeepsListedRowsInListOrderWithTheirEnergies) {
  Orb orb;
  fill(orb, {"s", "s", "s", "s"});
  orb.strip_orbitals({3, 0, 3});
  EXPECT_EQ(orb.getNRows(), 3u);
  EXPECT_EQ(orb.getNBasis(), 4u);
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(orb.getorb(0)[m], orb.getorb(2)[m]);
    EXPECT_NEAR(orb.getorb(0)[m], value(3, m), 1e-9);
    EXPECT_NEAR(orb.getorb(1)[m], value(0, m), 1e-9);
  }
  // The energy vector keeps its length of 4 although three rows remain. Its first three entries
  // follow the list, and the last is still the old -3.5, so its size must not be taken for the
  // number of rows.
  EXPECT_EQ(orb.getEnergies(), (std::vector<double>{-3.5, 0.5, -3.5, -3.5})) << "entries from 3 on keep theirs";
}

TEST(OrbStrip, IndicesOutsideTheSetAreRefused) {
  // The first list is one past the last valid index; the second puts a valid index before a
  // negative one, so a bad entry must be found after a good one too.
  for (const std::vector<int>& list : {std::vector<int>{4}, std::vector<int>{0, -2}}) {
    Orb orb;
    fill(orb, {"s", "s", "s", "s"});
    try {
      orb.strip_orbitals(list);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // Indices are counted from 0 in the list but from 1 in the message: 4 is reported as orbital
      // 5 and -2 as orbital -1.
      EXPECT_EQ(std::string(e.what()),
                "transfer orbital " + std::to_string(list.back() + 1) + " is outside the orbitals 1..4");
    }
    EXPECT_EQ(orb.getNRows(), 4u) << "the set is unchanged";
  }
}

TEST(OrbStrippedCopy, TakesTheFirstRowsAllLabelsAndTheirEnergies) {
  Orb src;
  fill(src, {"s", "x", "y", "z"});
  Orb copy;
  copy.init_orbitals_stripped(src, 2);
  EXPECT_EQ(copy.getNBasis(), 4u);
  EXPECT_EQ(copy.getNRows(), 2u);
  EXPECT_EQ(copy.getLabels(), src.getLabels());
  EXPECT_EQ(copy.getEnergies(), (std::vector<double>{0.5, -1.5}));
  for (int m = 0; m < 4; ++m) EXPECT_EQ(copy.getorb(1)[m], src.getorb(1)[m]);
  Orb full;
  full.init_orbitals(src);
  EXPECT_EQ(full.getNRows(), 4u);
  for (int i = 0; i < 4; ++i)
    for (int m = 0; m < 4; ++m) EXPECT_EQ(full.getorb(i)[m], src.getorb(i)[m]);
  // The copy has 2 rows for 4 basis functions, so it is not square. This is an invalid_argument, a
  // different branch of the exception classes from the runtime_error for too many rows below.
  EXPECT_THROW(full.init_orbitals(copy), std::invalid_argument) << "a stripped set is no source of a full copy";
  Orb none;
  // Zero rows is a valid request and gives an empty set; five rows of a set of four is refused.
  none.init_orbitals_stripped(src, 0);
  EXPECT_EQ(none.getNRows(), 0u);
  EXPECT_THROW(none.init_orbitals_stripped(src, 5), std::runtime_error);
}

TEST(OrbRotation, GroupsTurnAsVectorsAndSymmetricMatrices) {
  const std::vector<std::string> labels = {"s", "x", "y", "z", "xx", "yy", "zz", "xy", "xz", "yz"};
  // The unit matrix changes nothing.
  Orb orb;
  fill(orb, labels);
  matrix33 unit;
  unit.UnitMatrix();
  // The row is saved first because rot_orb works in place on the set's own storage.
  std::vector<double> before(orb.getorb(2), orb.getorb(2) + 10);
  orb.rot_orb(2, unit);
  for (int m = 0; m < 10; ++m) EXPECT_EQ(orb.getorb(2)[m], before[static_cast<std::size_t>(m)]);

  // 90 degrees about z: x -> y, and a pure xx function becomes yy.
  double* c = orb.getorb(0);
  for (int m = 0; m < 10; ++m) c[m] = 0.0;
  c[0] = 0.3;
  c[1] = 1.0;
  c[4] = 1.0;
  orb.rot_orb(0, rotation_z90());
  // The s value stays at index 0. The x coefficient moves from index 1 to 2, and D with only xx =
  // 1 becomes R D R^T with only yy = 1, which moves index 4 to 5.
  const std::vector<double> want = {0.3, 0, 1, 0, 0, 1, 0, 0, 0, 0};
  for (int m = 0; m < 10; ++m) EXPECT_NEAR(c[m], want[static_cast<std::size_t>(m)], 1e-15) << labels[m];

  // A general rotation: the p group keeps its length, the d group (a
  // symmetric matrix under R D R^T) its trace and Frobenius norm.
  const auto d_invariants = [](const double* d) {
    const double trace = d[4] + d[5] + d[6];
    // Each off-diagonal element is stored once but stands twice in the symmetric matrix, hence the
    // factor 2; without it the sum would change under a rotation.
    const double norm = d[4] * d[4] + d[5] * d[5] + d[6] * d[6] + 2 * (d[7] * d[7] + d[8] * d[8] + d[9] * d[9]);
    return std::make_pair(trace, norm);
  };
  double* r = orb.getorb(3);
  const double p_length = std::sqrt(r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
  const auto inv = d_invariants(r);
  const double s = r[0];
  orb.rot_orb(3, some_rotation());
  EXPECT_NEAR(std::sqrt(r[1] * r[1] + r[2] * r[2] + r[3] * r[3]), p_length, 1e-14);
  EXPECT_NEAR(d_invariants(r).first, inv.first, 1e-14);
  EXPECT_NEAR(d_invariants(r).second, inv.second, 1e-14);
  EXPECT_EQ(r[0], s);
  // And R^T undoes it.
  matrix33 back = some_rotation();
  // The inverse of a rotation is its transpose, so the second turn must bring back the values that
  // fill wrote. Row 3 was not touched by the earlier steps on rows 2 and 0.
  back.Transpose();
  orb.rot_orb(3, back);
  for (int m = 0; m < 10; ++m) EXPECT_NEAR(r[m], value(3, m), 1e-9);
}

TEST(OrbRotation, DGroupInAnyLabelOrderRotatesTheSame) {
  // The same d function in table order and in the reordered layout: after
  // rotation both hold the same coefficient under each label.
  Orb a, b;
  fill(a, {"xx", "yy", "zz", "xy", "xz", "yz"});
  fill(b, {"xx", "yy", "zz", "xy", "xz", "yz"});
  b.reorder_for_libint();
  EXPECT_EQ(b.getLabels(), (std::vector<std::string>{"xx", "xy", "xz", "yy", "yz", "zz"}));
  a.rot_orb(1, some_rotation());
  b.rot_orb(1, some_rotation());
  // Coefficients are paired by label, not by position: xy, for example, is at index 3 in a and at
  // index 1 in b.
  for (std::size_t m = 0; m < 6; ++m)
    for (std::size_t k = 0; k < 6; ++k)
      if (a.getLabels()[m] == b.getLabels()[k]) {
        EXPECT_NEAR(a.getorb(1)[m], b.getorb(1)[k], 1e-15) << kD[m];
      }
}

TEST(OrbRotation, SomeAtomsTouchOnlyTheirRangesAndUnknownLabelsEndTheWalk) {
  Orb orb;
  fill(orb, {"s", "x", "y", "z", "s", "x", "y", "z"});
  basis_set bs;
  // Each pair is an atom's first function and its number of functions, so atom 1 owns indices 4 to
  // 7.
  orb.assign_basis_set(&bs, {{0, 4}, {4, 4}});
  // The 9.0 is a marker that no rotation here produces, so an entry that still holds it was not
  // written.
  std::vector<double> out(8, 9.0);
  const matrix33 R = rotation_z90();
  orb.rotate_someatoms({}, &R, out.data(), 1);
  EXPECT_EQ(out, std::vector<double>(8, 9.0));
  orb.rotate_someatoms({1}, &R, out.data(), 1);
  const double* c = orb.getorb(1);
  // The s entry of atom 1, index 4, also keeps its marker: the p entries are the ones written. The
  // p values are those of the source row turned by 90 degrees, and c is read after the call, so
  // the source row itself must be left as it was.
  const std::vector<double> want = {9, 9, 9, 9, 9, -c[6], c[5], c[7]};
  for (std::size_t m = 0; m < 8; ++m) EXPECT_NEAR(out[m], want[m], 1e-15) << m;

  // A label that starts no group is reported and skipped, never looped on.
  Orb odd;
  fill(odd, {"s", "q", "x", "y", "z"});
  testing::internal::CaptureStderr();
  odd.rot_orb(0, R);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " Error in rot about axis\n");
  // Index 3 is y and receives the old x from index 2, which shows that the p group behind the
  // unknown label is still rotated.
  EXPECT_NEAR(odd.getorb(0)[3], value(0, 2), 1e-9);
  testing::internal::CaptureStderr();
  odd.reorder_for_libint();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "q ERROR in reordering the orbitals\n");
}

TEST(OrbDimer, OccupiedOfBothThenVirtualOfBoth) {
  Orb A, B;
  fill(A, {"s", "s"});
  fill(B, {"s", "s", "s"});
  Orb dimer;
  // With the counts 2 and 2, one orbital of each monomer is occupied, so the rows run A0, B0, A1,
  // B1, B2.
  dimer.dimerise_orbs(A, B, 2, 2);
  ASSERT_EQ(dimer.getNBasis(), 5u);
  EXPECT_EQ(dimer.getEnergies(), std::vector<double>(5, 0.0));
  // (monomer, orbital) of each dimer row.
  const std::vector<std::pair<int, int>> rows = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 2}};
  for (int r = 0; r < 5; ++r) {
    const auto [monomer, orbital] = rows[static_cast<std::size_t>(r)];
    const Orb& src = monomer == 0 ? A : B;
    const int offset = monomer == 0 ? 0 : 2;
    for (int m = 0; m < 5; ++m) {
      // A's functions take columns 0 and 1, B's columns 2 to 4. A row has the coefficients of its
      // own monomer in that block and exact zeros elsewhere.
      const bool own = m >= offset && m < offset + static_cast<int>(src.getNBasis());
      EXPECT_EQ(dimer.getorb(r)[m], own ? src.getorb(orbital)[m - offset] : 0.0) << r << "," << m;
    }
  }
}

TEST(OrbGuessFiles, LayoutOfTheSingleAndTheAlphaBetaFile) {
  Orb orb;
  fill(orb, {"s", "s", "s", "s", "s", "s"});
  tavro_test::TempDir dir;
  std::string file = dir.file("guess");
  orb.print_g03(file, "w");
  const std::string text = tavro_test::read_file(file);
  std::vector<std::string> lines;
  for (std::size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(text.substr(at, next - at));
  // One format line, six orbitals of a header and two coefficient lines (five values and one), and
  // a closing empty line make 20. The loop above counts ended lines, so the empty one needs its
  // own newline.
  ASSERT_EQ(lines.size(), 1u + 6 * 3 + 1);
  EXPECT_EQ(lines[0], "(5E15.8)");
  EXPECT_EQ(lines[1], "\t1 Alpha");
  EXPECT_EQ(lines[2], " 1.10000000E-01-1.90000000E-01 3.10000000E-01-3.90000000E-01 5.10000000E-01");
  EXPECT_EQ(lines[3], "-5.90000000E-01");
  EXPECT_EQ(lines[4], "\t2 Alpha");
  EXPECT_EQ(lines.back(), "");
  // Mode "a" adds a complete second layout, format line included, and leaves the first untouched.
  orb.print_g03(file, "a");
  EXPECT_EQ(tavro_test::read_file(file), text + text);
  std::string unwritable = dir.file("no/such/dir/guess");
  EXPECT_THROW(orb.print_g03(unwritable, "w"), std::runtime_error);

  // Two monomers of two functions and two electrons each: alpha takes A's
  // HOMO (row 0), beta B's (row nbasisA + nelB - 1 = 3).
  Orb dimer;
  fill(dimer, {"s", "s", "s", "s"});
  // print_uhf_g03 takes no path and writes guess_card.g03 to the working directory, so the test
  // has to move there first.
  tavro_test::ScopedChdir in_dir(dir.path());
  dimer.print_uhf_g03(2, 2, 2, 2);
  char row0[128], row3[128];
  std::snprintf(row0, sizeof row0, "% 15.8E\n% 15.8E\n% 15.8E\n% 15.8E\n", value(0, 0), value(0, 1), value(0, 2),
                value(0, 3));
  std::snprintf(row3, sizeof row3, "% 15.8E\n% 15.8E\n% 15.8E\n% 15.8E\n", value(3, 0), value(3, 1), value(3, 2),
                value(3, 3));
  EXPECT_EQ(tavro_test::read_file(dir.file("guess_card.g03")),
            std::string("(1E15.8)\n\t1 Alpha") + row0 + "\t0\n\t2 Beta" + row3);
}
