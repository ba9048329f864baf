// Molecules: xyz geometries and their malformed forms, charge files, basis
// ranges, placement of atoms, and PDB records read back by fixed columns.
#include "molecule/mol_and_orb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/pdb_file.h"
#include "molecule/periodic_table.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

// The molecule goes on using bs after define_bs: xyz_error picks the table on bs later and the
// reader follows it. So bs is declared before mol and destroyed after it.
struct fixture {
  tavro_test::TempDir dir;
  basis_set bs;
  mol_and_orb mol;
  fixture() { mol.define_bs(bs); }
  std::string write(const std::string& name, const std::string& text) {
    tavro_test::write_file(dir.file(name), text);
    return dir.file(name);
  }
};

// The message of the error reading `text` as an xyz file, file name as FILE.
std::string xyz_error(const std::string& text, const char* table = "INDO", std::string* out = nullptr) {
  // A fresh fixture for each call, so no atoms or table carry over from an earlier text.
  fixture f;
  f.bs.set_basis_set(table);
  const std::string file = f.write("mol.xyz", text);
  // The reader prints some diagnostics before it throws. The capture therefore spans the try block
  // and is collected on both paths.
  testing::internal::CaptureStdout();
  std::string what = "no error";
  try {
    f.mol.init(file.c_str());
  } catch (const std::runtime_error& e) {
    what = e.what();
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  if (out != nullptr) *out = printed;
  // The temporary directory differs from run to run, so the path is replaced by a fixed word. Only
  // the first occurrence in the message changes; the printed text keeps the real path.
  const auto at = what.find(file);
  if (at != std::string::npos) what.replace(at, file.size(), "FILE");
  return what;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  // Only text that ends in a newline counts as a line; a last line without one is dropped.
  for (std::size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(text.substr(at, next - at));
  return lines;
}

}  // namespace

TEST(PeriodicTable, StandardSymbolsUpToRadon) {
  // The stored value is the atomic number minus one, so hydrogen is 0 and radon, the 86th element,
  // is 85.
  EXPECT_EQ(periodic_table.size(), 86u);
  EXPECT_EQ(periodic_table.at("H"), 0);
  EXPECT_EQ(periodic_table.at("C"), 5);
  EXPECT_EQ(periodic_table.at("Cl"), 16);
  EXPECT_EQ(periodic_table.at("K"), 18);
  EXPECT_EQ(periodic_table.at("Rn"), 85);
  EXPECT_EQ(periodic_table.count("Fr"), 0u);
  // Symbols are matched with their case, which is why the reader refuses CL for chlorine.
  EXPECT_EQ(periodic_table.count("CL"), 0u);
}

TEST(XyzReader, ReadsAtomsInBohrWithCommentsAndLooseLayout) {
  fixture f;
  // After the two header lines the file is read as a stream of words, four to an atom. The second
  // H runs over two lines, the C shares its line with the start of the O, and comments and
  // carriage returns are skipped.
  const std::string file = f.write("h2.xyz",
                                   "5\r\ncomment line\r\nH 0 0 0\r\n# a comment line\r\n"
                                   "H 0 0\r\n  0.529189379\r\nC 1.0 -2.0 3.0 O 0\n0 0 # a comment\n");
  EXPECT_EQ(f.mol.init(file.c_str()), 0);
  ASSERT_EQ(f.mol.getN(), 4u) << "the count line is not used";
  EXPECT_EQ(f.mol.getlbl(2), 5);
  // One bohr in Angstrom must come out as exactly 1.
  EXPECT_EQ(f.mol.getz(1), 1.0);
  EXPECT_DOUBLE_EQ(f.mol.gety(2), -2.0 / 0.529189379);
  // Only valence electrons count: 1 for each H, 4 for C and 6 for O, 12 in all.
  EXPECT_EQ(f.mol.getNel(), 1 + 1 + 4 + 6);
  EXPECT_EQ(f.mol.getSymbol(3), "O");
}

TEST(XyzReader, MalformedFilesAreRefusedWithTheirMessage) {
  struct row {
    const char* name;
    std::string text;
    const char* table;
    std::string message;
    std::string out;  // FILE for the file name
  };
  const std::vector<row> rows = {
      {"count line of two words", "2 atoms\nc\nH 0 0 0\n", "INDO",
       "(see above, input error): FILE, line 1 must hold one word, the atom count",
       "\nERROR: file FILE does not conform to xyz standards.\n"},
      {"empty file", "", "INDO", "(see above, input error): FILE, line 1 must hold one word, the atom count",
       "\nERROR: file FILE does not conform to xyz standards.\n"},
      {"symbol in capitals", "2\nc\nC 0 0 0\nCL 0 0 1\n", "INDO", "Bad atom type, CL in FILE, line 4 (atom 2)",
       " Problem with atom type CL:2:4\n"},
      {"element beyond INDO", "1\nc\nCa 0 0 0\n", "INDO",
       "FILE, line 3: element Ca (atom 1) is not in the basis table INDO", ""},
      {"element beyond STO", "2\nc\nH 0 0 0\nK 0 0 0\n", "STO",
       "FILE, line 4: element K (atom 2) is not in the basis table STO", ""},
      {"coordinate not a number", "1\nc\nH 0 1,5 0\n", "INDO",
       "FILE, line 3: coordinate \"1,5\" of atom 1 is not a number", ""},
      // Finite in Angstrom, beyond a double in bohr: never an infinite position.
      {"coordinate beyond bohr", "2\nc\nH 0 0 0\nH 0\n0 1e308\n", "INDO",
       "FILE, line 5: coordinate \"1e308\" Angstrom of atom 2 is beyond the range of a double in bohr", ""},
      // A cut file: its last atom would be lost without a word.
      {"file cut inside an atom", "5\nc\nH 0 0 0\nC 1 2 3\nN 1\n", "INDO",
       "FILE, line 5: the file ends inside atom 3 (2 of its 4 words)", ""},
      {"largest coordinate in bohr", "1\nc\nH 0 0 9e307\n", "INDO", "no error", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string out;
    fixture f;
    EXPECT_EQ(xyz_error(r.text, r.table, &out), r.message);
    // A row with FILE has the real path in its printed text, so only the first 13 characters, up
    // to the file name, and the closing phrase can be compared.
    if (r.out.find("FILE") == std::string::npos) {
      EXPECT_EQ(out, r.out);
    } else {
      EXPECT_EQ(out.substr(0, 13), r.out.substr(0, 13));
      EXPECT_NE(out.find("does not conform to xyz standards."), std::string::npos);
    }
  }
  fixture f;
  try {
    f.mol.init("/nonexistent/mol.xyz");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to open file /nonexistent/mol.xyz: No such file or directory");
  }
  // A device or a pipe is refused before it is read: neither need ever end.
  for (const char* path : {"/dev/zero", "/dev/null", "/"}) {
    try {
      f.mol.init(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const std::runtime_error& e) {
      // The kind of file is named instead of an opening error, also for the directory.
      EXPECT_EQ(e.what(), std::string("xyz file ") + path + " is not a regular file");
    }
  }
}

TEST(ChargeFiles, EveryThirdWordIsACharge) {
  fixture f;
  const std::string xyz = f.write("m.xyz", "2\nc\nO 0 0 0\nH 0 0 1\n");
  f.mol.init(xyz.c_str());
  // Each atom takes three words and the third is its charge. One file has a line per atom and the
  // other puts both on one line, so line breaks must not matter.
  const std::string neutral = f.write("n.q", "O 1 0.1\nH 2 -0.1\n");
  const std::string charged = f.write("c.q", "O 1 0.6 H 2 0.4");
  EXPECT_EQ(f.mol.init_charges(neutral.c_str(), charged.c_str()), 0);
  EXPECT_EQ(f.mol.getNeutral()->mpls, (std::vector<double>{0.1, -0.1}));
  EXPECT_EQ(f.mol.getCharged()->mpls, (std::vector<double>{0.6, 0.4}));

  const std::string shorter = f.write("s.q", "O 1 0.1\n");
  const std::string word = f.write("w.q", "O 1 0.1\nH 2 minus\n");
  struct row {
    std::string neutral, charged, message;
  };
  // Each row has one faulty file beside a good one, so the message has to blame the right list.
  // The last row also fixes the line and the atom of the bad word.
  const std::vector<row> rows = {
      {shorter, charged,
       "number of atoms and entries in neutral charges file does not match: " + shorter +
           " holds 1 charges for 2 atoms"},
      {"/nonexistent/n.q", charged,
       "number of atoms and entries in neutral charges file does not match: charge file /nonexistent/n.q is "
       "missing or unreadable: No such file or directory"},
      {neutral, shorter,
       "number of atoms and entries in charged charges file does not match: " + shorter +
           " holds 1 charges for 2 atoms"},
      {neutral, "/dev/zero", "charged charge file /dev/zero is not a regular file"},
      {neutral, word, word + ", line 2: charge \"minus\" of atom 2 is not a number"},
  };
  for (const row& r : rows) {
    try {
      f.mol.init_charges(r.neutral.c_str(), r.charged.c_str());
      ADD_FAILURE() << "no error for " << r.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), r.message);
    }
  }

  // Copies: created where missing, left alone when the source has none.
  mol_and_orb copy, empty;
  // A source without charges must not create empty lists in the copy.
  copy.cp_crg(empty);
  EXPECT_EQ(copy.getNeutral(), nullptr);
  // Loaded again so that the copy below does not depend on what the refused calls left behind.
  f.mol.init_charges(neutral.c_str(), charged.c_str());
  copy.cp_crg(f.mol);
  EXPECT_EQ(copy.getCharged()->mpls, (std::vector<double>{0.6, 0.4}));
}

TEST(MolAndOrb, BasisRangesElectronsAndOrbitalsFollowTheAtoms) {
  fixture f;
  const std::string xyz = f.write("ch2.xyz", "3\nc\nC 0 0 0\nH 0 0 1\nH 0 1 0\n");
  f.mol.init(xyz.c_str());
  Orb orb;
  f.mol.assign_orb(&orb);
  // Each pair is the first basis function and the number of functions of an atom: carbon has four
  // from 0, the hydrogens one each at 4 and 5.
  EXPECT_EQ(orb.getAtomRanges(), (std::vector<std::pair<int, int>>{{0, 4}, {4, 1}, {5, 1}}));
  EXPECT_EQ(f.mol.getNel(), 6);

  // The molecule's labels, read through its orbital file.
  const std::string pun = f.write(
      "ch2.pun", "(6D2.0)\n" + [] {
        std::string t;
        for (int i = 0; i < 6; ++i) t += "1 Alpha 0\n 1 2 3 4 5 6\n";
        return t;
      }());
  Orb read;
  // From here the molecule answers getorb from read and no longer from orb, so read has to stay
  // alive while the molecule is used.
  f.mol.init_orbitals(read, pun.c_str());
  EXPECT_EQ(read.getLabels(), (std::vector<std::string>{"s", "x", "y", "z", "s", "s"}));
  EXPECT_EQ(f.mol.getNBasis(), 6u);
  // The fourth number on each line is 4, so index 3 is 4 in the last orbital too.
  EXPECT_EQ(f.mol.getorb(5)[3], 4.0);
}

TEST(MolAndOrb, RotateSomeAtomsPlacesOnlyTheListedAtoms) {
  fixture f;
  const std::string xyz = f.write("m.xyz", "3\nc\nC 1 0 0\nH 0 2 0\nH 0 0 3\n");
  f.mol.init(xyz.c_str());
  // The target gets its atoms first, because rotate_someatoms overwrites entries and does not add
  // any.
  mol_and_orb target;
  target.define_bs(f.bs);
  target.cp_atompos(f.mol);
  target.cp_atoms(f.mol);
  matrix33 unit;
  unit.UnitMatrix();
  const vec3 c(0.5, 0.5, 0.5);
  // The fourth argument is subtracted before the turn and the third added after it. With the unit
  // matrix and the same point for both, the atoms must come back to where they were.
  f.mol.rotate_someatoms({0, 2}, unit, c, c, &target);
  for (int a : {0, 2})
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(target.GetPos(a)[k], f.mol.GetPos(a)[k], 1e-15);
  double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  const vec3 t(10, 20, 30);
  // A quarter turn about z and then the shift. The atom at y = 2 Angstrom, 3.779 bohr, goes to x =
  // 10 - 3.779 = 6.221, y = 20, z = 30.
  f.mol.rotate_someatoms({1}, matrix33(m), t, vec3(), &target);
  const vec3 p = f.mol.GetPos(1);
  EXPECT_NEAR(target.getx(1), 10 - p.getY(), 1e-12);
  EXPECT_NEAR(target.gety(1), 20 + p.getX(), 1e-12);
  EXPECT_NEAR(target.getz(1), 30 + p.getZ(), 1e-12);
  // Three atoms have indices 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(f.mol.rotate_someatoms({3}, unit, t, c, &target), std::out_of_range);
}

TEST(PdbRecords, FixedColumnsSerialWrapResiduesAndFileModes) {
  fixture f;
  const std::string xyz = f.write("m.xyz", "3\nc\nC 0 0 0\nCl 1.2345 -2.5 0.529189379\nMg -100.5 0 0\n");
  f.mol.init(xyz.c_str());
  const std::string pdb = f.dir.file("out.pdb");
  f.mol.write_pdb(pdb, "m1", 0);
  // A nonzero offset appends to the file. It also sets the numbering: serials go on at 4, and the
  // residue is (3 + 1) / 3 + 1 = 2 in whole numbers, the same for all atoms of the molecule.
  f.mol.write_pdb(pdb, "m2", 3);
  std::vector<std::string> lines = lines_of(tavro_test::read_file(pdb));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "ATOM      1    C  m1     1       0.000   0.000   0.000  1.00 20.00");
  for (const std::string& l : lines) EXPECT_EQ(l.size(), 66u) << l;
  // The expected text of each field with its padding, since readers of PDB files cut by column.
  // Coordinates are printed in Angstrom, so one bohr appears as 0.529.
  struct col {
    int line;
    std::string serial, name, res, residue, x, y, z;
  };
  const std::vector<col> cols = {
      {1, "    2", "  Cl", "  m1", "   1", "   1.234", "  -2.500", "   0.529"},
      {2, "    3", "  Mg", "  m1", "   1", "-100.500", "   0.000", "   0.000"},
      {3, "    4", "   C", "  m2", "   2", "   0.000", "   0.000", "   0.000"},
      {5, "    6", "  Mg", "  m2", "   2", "-100.500", "   0.000", "   0.000"},
  };
  for (const col& c : cols) {
    const std::string& l = lines[static_cast<std::size_t>(c.line)];
    SCOPED_TRACE(l);
    EXPECT_EQ(l.substr(0, 6), "ATOM  ");
    // substr counts from 0 and the PDB format from 1, so this is columns 7 to 11.
    EXPECT_EQ(l.substr(6, 5), c.serial);
    EXPECT_EQ(l.substr(12, 4), c.name);
    EXPECT_EQ(l.substr(16, 4), c.res);
    EXPECT_EQ(l.substr(21, 1), " ");
    EXPECT_EQ(l.substr(22, 4), c.residue);
    EXPECT_EQ(l.substr(30, 8), c.x);
    EXPECT_EQ(l.substr(38, 8), c.y);
    EXPECT_EQ(l.substr(46, 8), c.z);
    EXPECT_EQ(l.substr(54, 12), "  1.00 20.00");
  }
  // Offset 0 truncates again; serials wrap after 99999.
  f.mol.write_pdb(pdb, "m1", 99998);
  lines = lines_of(tavro_test::read_file(pdb));
  ASSERT_EQ(lines.size(), 9u);
  // Six lines were there before. The new serials 99999, 100000 and 100001 keep their last five
  // digits, so they print as 99999, 0 and 1.
  EXPECT_EQ(lines[6].substr(6, 5), "99999");
  EXPECT_EQ(lines[7].substr(6, 5), "    0");
  EXPECT_EQ(lines[8].substr(6, 5), "    1");
  EXPECT_EQ(lines[8].substr(22, 4), "3334") << "(99998 + 1) / 3 + 1, in four columns";
  for (const std::string& l : lines) EXPECT_EQ(l.size(), 66u) << l;
  f.mol.write_pdb(pdb, "m1", 0);
  EXPECT_EQ(lines_of(tavro_test::read_file(pdb)).size(), 3u);
  // The parent directory does not exist, and the writer reports that instead of creating it.
  EXPECT_THROW(f.mol.write_pdb(f.dir.file("no/dir/out.pdb"), "m1", 0), std::runtime_error);
}

// Records handed over in pieces, small ones and runs past the file's own
// buffer, land in file order after what write() gathered; a failed write
// is reported by the call or by close().
TEST(PdbFile, GatheredRecordsKeepFileOrderAndReportFailure) {
  fixture f;
  const std::string xyz = f.write("m.xyz", "2\nc\nC 0 0 0\nH 1 0 0\n");
  f.mol.init(xyz.c_str());
  const std::string path = f.dir.file("g.pdb");
  // Three MiB, meant to be larger than the writer's buffer, so that this run takes another way to
  // the file than the short records.
  const std::string big(3 << 20, 'x'), small = "small\n";
  const std::string_view few[] = {small, small};
  // The long text is cut after five characters, so the pieces must be joined with nothing between
  // them. The views point into big, which has to outlive the calls.
  const std::string_view many[] = {std::string_view(big).substr(0, 5), std::string_view(big).substr(5)};
  std::string expected;
  // append_pdb supplies the expected records, so the test also holds write() to the same text.
  f.mol.append_pdb(expected, "m1", 0);
  expected += small + small + big + small;
  {
    pdb_file pdb(path);
    pdb.write(f.mol, "m1", 0);
    pdb.write_records(few, 2, 2);
    pdb.write_records(many, 2, 4);
    // Only the first of the two pieces is handed over, so the count must be obeyed and not the
    // length of the array.
    pdb.write_records(few, 1, 6);
    pdb.close();
  }
  // A plain truth test, so that a failure does not print megabytes of text.
  EXPECT_TRUE(tavro_test::read_file(path) == expected);

  const std::string full = f.dir.file("full.pdb");
  // /dev/full can be opened, but writes to it fail for lack of space. The link gives it an
  // ordinary path.
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  pdb_file pdb(full);
  // This short record is only gathered, so no failure shows yet. The long run after it has to
  // reach the device and throws, and close() must still report the failure.
  pdb.write(f.mol, "m1", 0);
  EXPECT_THROW(pdb.write_records(many, 2, 2), std::runtime_error);
  EXPECT_THROW(pdb.close(), std::runtime_error);
  pdb_file later(full);
  // These few bytes stay in the buffer, so close() is the first call that can notice the failed
  // write.
  later.write_records(few, 2, 0);
  EXPECT_THROW(later.close(), std::runtime_error);
}

TEST(MolAndOrb, PrintAndAtomLabels) {
  fixture f;
  // One bohr along z, so print() must show 1.000000: it writes bohr, unlike the PDB records.
  const std::string xyz = f.write("m.xyz", "1\nc\nH 0 0 0.529189379\n");
  f.mol.init(xyz.c_str());
  std::ostringstream out;
  f.mol.print(out);
  EXPECT_EQ(out.str(), "H\t0.000000\t0.000000\t1.000000\t\n");
  mol_and_orb m;
  m.define_bs(f.bs);
  testing::internal::CaptureStdout();
  // The numbers are the places of C and O in the periodic table, counted from 0. The electrons add
  // up to 4 + 6 = 10.
  m.setAtomLabels({"C", "O"}, {5, 7});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Number e-10 --- Number atoms 2\n");
  EXPECT_THROW(m.setAtomLabels({"Xx"}, {0}), std::runtime_error);
}
