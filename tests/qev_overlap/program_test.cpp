// The program as a user runs it: options, golden result and PDB files on
// small fixtures, verbose output, and every failure with message and status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "closed_forms.h"
#include "qev_fixtures.h"
#include "temp_dir.h"

namespace {

using namespace qev_test;
using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::TempDir;
using tavro_test::write_file;

// The arguments of a complete run, shared by the tests that go through Fixture::run. The file
// names are relative, so they resolve in the directory handed to run_qev and messages quote them
// bare, as in "position file A.pos". Postfix 1 shows up in the output names VH1.dat, VL1.dat and
// mol1_dipole.pdb.
const std::vector<std::string> kArgs = {"--mols", "types.xml", "--pos1", "A.pos",
                                        "--pos2", "B.pos",     "--postfix", "1"};

// A working directory with a hydrogen type "H" (one s orbital) and a carbon
// type "C" (unit orbitals s, x, y, z; transfer orbitals s and x).
struct Fixture {
  TempDir dir;
  // Leaves types.xml, both geometries and both orbital files on disk, but no A.pos or B.pos: a
  // test calls positions() before a run that is to get as far as the pairs.
  Fixture() {
    write_xyz(dir.file("h.xyz"), {{"H", 0, 0, 0}});
    write_punch(dir.file("h.orb"), unit_orbitals(1));
    write_xyz(dir.file("c.xyz"), {{"C", 0, 0, 0}});
    write_punch(dir.file("c.orb"), unit_orbitals(4));
    // For C the list "1 2" makes s the first transfer orbital and x the last, so VH1.dat gets the
    // s-s coupling of a C pair and VL1.dat the x-x one. Map and weights keep their default "1":
    // one bead made of one atom.
    types({{"H", "h.xyz", "h.orb", "1"}, {"C", "c.xyz", "c.orb", "1 2"}});
  }
  // Replaces the whole description. It can be const because it changes only files in the
  // directory, so a test may swap the types between runs of one fixture.
  void types(const std::vector<TypeXml>& t) const { write_file(dir.file("types.xml"), description(t)); }
  // Record k of A forms a pair with record k of B, so the order within the two lists matters.
  void positions(const std::vector<Placement>& a, const std::vector<Placement>& b) const {
    write_file(dir.file("A.pos"), position_file(a));
    write_file(dir.file("B.pos"), position_file(b));
  }
  // Extra options go after the standard ones, for example {"--pdb", "c.pdb"} or {"-v"}. An option
  // cannot be taken out this way, so the test of missing options builds its own argument lists.
  RunResult run(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = kArgs;
    args.insert(args.end(), extra.begin(), extra.end());
    return run_qev(dir.path(), args);
  }
  std::string file(const std::string& name) const { return read_file(dir.file(name)); }
  bool exists(const std::string& name) const { return file_exists(dir.file(name)); }
};

// Expected text of one coupling as it stands in a result file: -3.295315 eV becomes -3295.315 and
// is padded on the left to 12 columns. Rounding to three decimals happens here just as in the
// file, so the texts can be compared exactly.
std::string mev_line(double ev) {
  char line[64];
  std::snprintf(line, sizeof line, "%12.3f meV\n", 1000.0 * ev);
  return line;
}

TEST(QevProgram, WithoutArgumentsShowsHelpAndNamesTheMissingOption) {
  TempDir dir;
  const RunResult r = run_qev(dir.path(), {});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 255);
  // Only mols is named, although the position files and the postfix are absent too: it is the
  // first option to be checked.
  EXPECT_EQ(r.err, "ERROR: missing argument mols\n\n");
  // With a start position of 0, rfind can match only at the beginning of the text, so this is a
  // prefix test.
  EXPECT_EQ(r.out.rfind("Welcome to use qev_overlap.exe", 0), 0u) << r.out;
  for (const char* line : {"QEV Options:", "--mols arg", " xml file describing two molecules",
                           "--pdb arg (=dipole.pdb)", " postfix number to output data filename"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST(QevProgram, MissingPositionOrPostfixIsTheOptionLibrarysCastError) {
  // The text stops inside the parenthesis; the option's name and " not given)" complete it for
  // each case. No position files exist in this fixture, so the options must be checked before any
  // of those files is opened.
  Fixture f;
  const std::string cast_error = "ERROR: boost::bad_any_cast: failed conversion using boost::any_cast (option --";
  const std::vector<std::vector<std::string>> cases = {
      {"--mols", "types.xml", "--pos2", "B.pos", "--postfix", "1"},
      {"--mols", "types.xml", "--pos1", "A.pos", "--postfix", "1"},
      {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos"},
  };
  // Runs parallel to cases: entry k is the option that list k leaves out, so the two must be
  // reordered together.
  const char* missing[] = {"pos1", "pos2", "postfix"};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const RunResult r = run_qev(f.dir.path(), cases[k]);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, cast_error + missing[k] + " not given)\n");
    EXPECT_EQ(r.out, "");  // no help text
  }
}

// Two hydrogen atoms at three distances: J = beta_H S_1s1s at the table's
// grid point, with beta_H = -12 eV and p = 1.2 R (bohr).
TEST(QevProgram, HydrogenPairGoldenFiles) {
  Fixture f;
  const double distances[] = {1.5, 2.0, 3.0};
  std::vector<Placement> a, b;
  std::string expected = "3\n";
  for (double d : distances) {
    a.push_back({"H"});
    b.push_back({"H", {d, 0, 0}});
    // For d = 1.5 the distance is about 2.835 bohr and p about 3.40. The golden -3295.315 meV
    // below corresponds to an overlap of about 0.2746 times -12 eV.
    expected += mev_line(-12.0 * overlap_1s1s(table_point(1.2 * d / kAngstromPerBohr)));
  }
  f.positions(a, b);
  const RunResult r = f.run();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  // The files are compared first with the closed form and then with literal figures. The literals
  // still hold the values in place if the helpers behind the expected text change together with
  // the program.
  EXPECT_EQ(f.file("VH1.dat"), expected);
  EXPECT_EQ(f.file("VL1.dat"), expected);  // one transfer orbital: the same pair
  EXPECT_EQ(f.file("VH1.dat"),
            "3\n   -3295.315 meV\n   -1594.929 meV\n    -309.074 meV\n");
  // Each pair contributes A's atoms and then B's. The atom serial runs on across pairs, and the
  // number after m1 or m2 rises by one with each placed molecule, starting at 2 here.
  EXPECT_EQ(f.file("mol1_dipole.pdb"),
            "ATOM      1    H  m1     2       0.000   0.000   0.000  1.00 20.00\n"
            "ATOM      2    H  m2     3       1.500   0.000   0.000  1.00 20.00\n"
            "ATOM      3    H  m1     4       0.000   0.000   0.000  1.00 20.00\n"
            "ATOM      4    H  m2     5       2.000   0.000   0.000  1.00 20.00\n"
            "ATOM      5    H  m1     6       0.000   0.000   0.000  1.00 20.00\n"
            "ATOM      6    H  m2     7       3.000   0.000   0.000  1.00 20.00\n");
  EXPECT_FALSE(f.exists("dipole.pdb"));  // the --pdb name itself is only a suffix
}

// Single carbon atoms stacked along z: the s-s coupling (first pair) and the
// x-x coupling (last pair, a pi overlap weighted 0.585), beta_C = -17 eV,
// p = 1.625 R. Hydrogen and carbon give their mixed pair from the
// hydrogen-carbon tables; its s-x coupling vanishes when x is across the bond.
TEST(QevProgram, CarbonAtomsAgainstClosedForms) {
  Fixture f;
  std::vector<Placement> a, b;
  std::string vh = "3\n", vl = "3\n";
  for (double d : {1.2, 1.8, 2.6}) {
    a.push_back({"C"});
    // The bond lies along z, so the x orbitals stand across it and overlap sideways, which is why
    // the last pair is compared with the pi form.
    b.push_back({"C", {0, 0, d}});
    // For d = 1.2 this is about 2.268 bohr times 1.625, so p is about 3.685 before table_point
    // moves it to the grid.
    const double p = table_point(1.625 * d / kAngstromPerBohr);
    vh += mev_line(-17.0 * overlap_2s2s(p));
    vl += mev_line(-17.0 * 0.585 * overlap_2pi2pi(p));
  }
  f.positions(a, b);
  // The name given with --pdb gets the same mol1_ prefix as the default, hence mol1_c.pdb below.
  const RunResult r = f.run({"--pdb", "c.pdb"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(f.file("VH1.dat"), vh);
  EXPECT_EQ(f.file("VL1.dat"), vl);
  EXPECT_TRUE(f.exists("mol1_c.pdb"));

  // C (s, x) against H (s) along z: the x-s element is zero by symmetry.
  f.positions({{"C"}}, {{"H", {0, 0, 1.1}}});
  // This second run in the same directory replaces the result files of the first, so the checks
  // below see one value per file.
  ASSERT_EQ(f.run().status, 0);
  // The file holds three decimals, so the comparison is with the rounded value, and a printed
  // minus sign on the zero would not matter.
  EXPECT_EQ(result_values(f.dir.file("VL1.dat")), std::vector<double>{0.0});
  // The s-s coupling of the same pair must not vanish; this shows that the zero above comes from
  // the orbitals and not from a pair that is too far apart.
  EXPECT_NE(result_values(f.dir.file("VH1.dat"))[0], 0.0);
}

// Every parameterised element as a single atom against carbon; the ones
// without parameters stop the run at their first pair.
TEST(QevProgram, SingleAtomsOfSeveralElements) {
  Fixture f;
  // functions is the size of the basis, one for He and four for the others. An empty error means
  // that the run must succeed. The lbl in the messages is the atomic number less one: 1 for He, 13
  // for Si.
  const struct {
    const char* symbol;
    int functions;
    const char* error;
  } elements[] = {
      {"N", 4, ""},  {"O", 4, ""}, {"F", 4, ""}, {"Mg", 4, ""}, {"Al", 4, ""}, {"S", 4, ""},
      {"Cl", 4, ""}, {"He", 1,
       "ERROR: atom with lbl 1 has no mu parameter (atom 1, He, of molecule B) (molecule A: type C, molecule B: "
       "type X) (position files A.pos and B.pos, record 1, lines 1 and 1)\n"},
      {"Si", 4,
       "ERROR: atom with lbl 13 has no mu parameter (atom 1, Si, of molecule B) (molecule A: type C, molecule B: "
       "type X) (position files A.pos and B.pos, record 1, lines 1 and 1)\n"},
  };
  for (const auto& e : elements) {
    // The element under test always goes by the type name X and the files x.xyz and x.orb, which
    // each pass overwrites in the one shared fixture.
    write_xyz(f.dir.file("x.xyz"), {{e.symbol, 0, 0, 0}});
    write_punch(f.dir.file("x.orb"), unit_orbitals(e.functions));
    f.types({{"C", "c.xyz", "c.orb", "1"}, {"X", "x.xyz", "x.orb", "1"}});
    // The two records place the same pair in both orders, 2 Angstrom apart. In the first one X is
    // molecule B, which is why the error texts speak of molecule B and record 1.
    f.positions({{"C"}, {"X"}}, {{"X", {0, 0, 2.0}}, {"C", {0, 0, 2.0}}});
    const RunResult r = f.run();
    EXPECT_EQ(r.err, e.error) << e.symbol;
    // Tests the first character, so an empty string counts as no error.
    if (*e.error) {
      EXPECT_EQ(r.status, 255);
      EXPECT_FALSE(f.exists("VH1.dat"));
      continue;
    }
    ASSERT_EQ(r.status, 0) << e.symbol;
    const std::vector<double> j = result_values(f.dir.file("VH1.dat"));
    // Stops the test before j[0] and j[1] are read from a list that is too short.
    ASSERT_EQ(j.size(), 2u);
    EXPECT_LT(j[0], 0.0) << e.symbol;  // s-s: positive overlap, negative beta
    // Exact equality works on these doubles because both were read back from text with three
    // decimals.
    EXPECT_EQ(j[0], j[1]) << e.symbol;  // C-X and X-C: the same pair
    // Without this, the result of one element would still be there for the next, and the check
    // that a failing element leaves no VH1.dat would fail.
    std::remove(f.dir.file("VH1.dat").c_str());
  }
}

// The bundled example (five placed ethylene pairs, INDO orbitals), as the
// README shows it: regression figures, of which the crossed pair's LUMO-LUMO
// and the distant pair's couplings are zeros that symmetry and distance
// demand.
TEST(QevProgram, EthylenePairGoldenFiles) {
  TempDir dir;
  // The path macro is a string literal that the compiler joins with the text after it. The example
  // is copied to the temporary directory, so the run writes its output there and not in the source
  // tree.
  const std::string example = TAVRO_SOURCE_DIR "/examples/qev_overlap/";
  for (const char* name : {"types.xml", "A.pos", "B.pos", "ethylene.xyz", "ethylene.orb"})
    write_file(dir.file(name), read_file(example + name));
  const RunResult r =
      run_qev(dir.path(), {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos", "--postfix", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(dir.file("VH1.dat")),
            "5\n     723.553 meV\n     268.710 meV\n     594.769 meV\n     683.840 meV\n"
            "       0.000 meV\n");
  EXPECT_EQ(read_file(dir.file("VL1.dat")),
            "5\n     222.757 meV\n      74.087 meV\n      65.663 meV\n       0.000 meV\n"
            "       0.000 meV\n");
  const std::string pdb = read_file(dir.file("mol1_dipole.pdb"));
  // Five pairs of two molecules with six atoms each give 60 lines.
  EXPECT_EQ(std::count(pdb.begin(), pdb.end(), '\n'), 60);
  // The first pair: the C=C bond along the record's normal (z), the
  // second molecule 3.5 Angstrom away along the plane normal (x).
  EXPECT_EQ(pdb.substr(0, 67 * 2),
            "ATOM      1    C  m1     1       0.000   0.000   0.667  1.00 20.00\n"
            "ATOM      2    C  m1     1       0.000   0.000  -0.667  1.00 20.00\n");
  // Skips the six atoms of the first molecule, so atom 7 is the first one of molecule B.
  EXPECT_EQ(pdb.substr(67 * 6, 67),
            "ATOM      7    C  m2     2       3.500   0.000   0.667  1.00 20.00\n");
}

TEST(QevProgram, VerboseBlocks) {
  Fixture f;
  // The output shows each record's third row as norm and its second as plane. B's third row has
  // length 2 and must appear as 2.00000000, so the rows are echoed without being normalised.
  f.positions({{"H", {0.5, 0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}},
              {{"H", {0.5, 0, 2.0}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 2}}}}});
  const RunResult r = f.run({"-v"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The input block repeats the translations in Angstrom, while the position lines are in bohr:
  // 0.5 becomes about 0.945 and 2.0 about 3.779. The coupling in the last line is in eV, not in
  // meV as in the result files.
  const double bohr = 0.5 / kAngstromPerBohr, bohr2 = 2.0 / kAngstromPerBohr;
  // Must hold the whole expected text; snprintf would cut off a longer one and the comparison
  // would fail.
  char expected[4096];
  std::snprintf(expected, sizeof expected,
                "[INPUT READIN]\n"
                "molecule A: H\n"
                "    translated by:       0.50000000       0.00000000       0.00000000\n"
                "    rotated by:          1.00000000       0.00000000       0.00000000\n"
                "                         0.00000000       1.00000000       0.00000000\n"
                "                         0.00000000       0.00000000       1.00000000\n"
                "molecule B: H\n"
                "    translated by:       0.50000000       0.00000000       2.00000000\n"
                "    rotated by:          0.00000000       1.00000000       0.00000000\n"
                "                        -1.00000000       0.00000000       0.00000000\n"
                "                         0.00000000       0.00000000       2.00000000\n"
                "[OUTPUT FROM A]\n"
                "molecule A: \n"
                "    position: [%16.8f %16.8f %16.8f]\n"
                "    norm:     [      0.00000000       0.00000000       1.00000000]\n"
                "    plane:    [      0.00000000       1.00000000       0.00000000]\n"
                "[OUTPUT FROM B]\n"
                "molecule B: \n"
                "    position: [%16.8f %16.8f %16.8f]\n"
                "    norm:     [      0.00000000       0.00000000       2.00000000]\n"
                "    plane:    [     -1.00000000       0.00000000       0.00000000]\n"
                "  id1:id2 [J] \n"
                "0:0 [ %16.8f]\n",
                bohr, 0.0, 0.0, bohr, 0.0, bohr2,
                -12.0 * overlap_1s1s(table_point(1.2 * bohr2)));
  // Compares all of standard output, so any additional line printed by the run fails the test too.
  EXPECT_EQ(r.out, expected);
}

TEST(QevProgram, PdbSerialsRunOnAndASecondRunStartsAgain) {
  Fixture f;
  // The two pairs differ in B's type, so the serials are seen to run on across a change of type as
  // well as from pair to pair.
  f.positions({{"C"}, {"C"}}, {{"H", {0, 0, 1}}, {"C", {0, 0, 2}}});
  ASSERT_EQ(f.run().status, 0);
  const std::string first = f.file("mol1_dipole.pdb");
  EXPECT_EQ(first,
            "ATOM      1    C  m1     2       0.000   0.000   0.000  1.00 20.00\n"
            "ATOM      2    H  m2     3       0.000   0.000   1.000  1.00 20.00\n"
            "ATOM      3    C  m1     4       0.000   0.000   0.000  1.00 20.00\n"
            "ATOM      4    C  m2     5       0.000   0.000   2.000  1.00 20.00\n");
  ASSERT_EQ(f.run().status, 0);
  // Equality with the first file shows that the old one is replaced: appending would give eight
  // lines, and a counter carried over would start at 5.
  EXPECT_EQ(f.file("mol1_dipole.pdb"), first);
}

TEST(QevProgram, PositionFilesOfDifferentLengthsEndAtTheShorter) {
  Fixture f;
  const std::vector<Placement> three(3, Placement{"H"});
  const std::vector<Placement> five(5, Placement{"H", {0, 0, 2}});
  f.positions(three, five);
  RunResult r = f.run();
  ASSERT_EQ(r.status, 0);
  // The shorter file is named first and the unused records are counted in the longer one, 5 - 3 =
  // 2. The run itself still succeeds.
  EXPECT_EQ(r.err,
            "WARNING: position file A.pos holds 3 records and B.pos 5; the last 2 records of "
            "B.pos are not used\n");
  EXPECT_EQ(result_values(f.dir.file("VH1.dat")).size(), 3u);
  // The same lists with their roles exchanged, so that the longer file is A's and the two names in
  // the message change places.
  f.positions(five, three);
  r = f.run();
  EXPECT_EQ(r.err,
            "WARNING: position file B.pos holds 3 records and A.pos 5; the last 2 records of "
            "A.pos are not used\n");
  EXPECT_EQ(result_values(f.dir.file("VL1.dat")).size(), 3u);
}

// Every failure: "ERROR: " and a message naming the file or type, status
// 255, and no result file.
TEST(QevProgram, FailuresNameTheirCauseAndLeaveNoResultFile) {
  // A record has 13 words: the type, three numbers of translation and nine of orientation. That is
  // the 13 in the message for the incomplete record, which stops after "H 1 2".
  const std::string record = "H 0 0 0 1 0 0 0 1 0 0 0 1\n";
  const std::string record_b = "H 0 0 2 1 0 0 0 1 0 0 0 1\n";
  const struct {
    // More than a label: the loop below compares this text to pick out three special cases, so a
    // renamed entry must be changed there too.
    const char* what;
    // Turns the working files written by the loop into the failing ones. It returns void, which
    // ASSERT_EQ needs inside a lambda; a failed assertion there leaves only the lambda.
    std::function<void(const Fixture&)> setup;
    std::string error;
  } cases[] = {
      {"pos1 missing", [](const Fixture& f) { std::remove(f.dir.file("A.pos").c_str()); },
       "ERROR: cannot open position file A.pos: No such file or directory\n"},
      {"pos2 empty", [](const Fixture& f) { write_file(f.dir.file("B.pos"), "\n"); },
       "ERROR: position file B.pos holds no record\n"},
      {"pos1 empty", [](const Fixture& f) { write_file(f.dir.file("A.pos"), ""); },
       "ERROR: position file A.pos holds no record\n"},
      {"malformed", [&](const Fixture& f) { write_file(f.dir.file("B.pos"), record_b + "H 0 x 0\n"); },
       "ERROR: position file B.pos, record 2 (line 2): \"x\" is not a number (translation)\n"},
      {"incomplete", [&](const Fixture& f) { write_file(f.dir.file("A.pos"), record + record + "H 1 2"); },
       "ERROR: position file A.pos, record 3 (line 3): the file ends inside the record (3 of 13 words)\n"},
      {"unknown type", [&](const Fixture& f) { write_file(f.dir.file("B.pos"), record_b + "Q" + record.substr(1)); },
       "ERROR: Cannot find segment type with name: Q (position file B.pos, record 2, line 2)\n"},
      {"no transfer orbitals",
       [](const Fixture& f) {
         // Without orbital files the description still loads, and the failure comes at the first
         // pair, so the message names the position records and not types.xml.
         f.types({{"H", "h.xyz", "", ""}});
       },
       "ERROR: no orbital information found for molecule H (position files A.pos and B.pos, record 1, lines 1 "
       "and 1)\n"},
      {"orbital 0 after the first",
       [](const Fixture& f) { f.types({{"H", "h.xyz", "h.orb", "1 0"}}); },
       "ERROR: molecule type H, key torbital: orbital number 0 after the first (orbital numbers count from 1) "
       "(description types.xml, molecule 1 at line 2)\n"},
      {"orbital above the basis",
       [](const Fixture& f) { f.types({{"H", "h.xyz", "h.orb", "2"}}); },
       "ERROR: molecule type H, key torbital: orbital number 2 is above the 1 basis functions of the type "
       "(description types.xml, molecule 1 at line 2)\n"},
      {"two beads",
       [](const Fixture& f) {
         // A second atom lets the map "1:2" form two beads of one atom each. This is refused when
         // the description is read, before the absent orbitals could be noticed at a pair.
         write_xyz(f.dir.file("h2.xyz"), {{"H", 0, 0, 0}, {"H", 0.74, 0, 0}});
         f.types({{"H", "h2.xyz", "", "", "1:2", "1:1"}});
       },
       "ERROR: molecule type H, key map: 2 beads given; qev_overlap places one bead per molecule (description "
       "types.xml, molecule 1 at line 2)\n"},
      {"description missing", [](const Fixture& f) { std::remove(f.dir.file("types.xml").c_str()); },
       "ERROR: Error on open xml file: types.xml\n"},
      {"no molecules element", [](const Fixture& f) { write_file(f.dir.file("types.xml"), "<types/>"); },
       "ERROR: property not found: molecules (description types.xml)\n"},
      {"pdb not writable", [](const Fixture&) {},
       "ERROR: Cannot open PDB file mol1_nodir/p.pdb\n"},
      // The file stays open for the run: a write that fails in any buffered
      // stretch must still stop it.
      {"pdb disk full",
       [](const Fixture& f) { ASSERT_EQ(symlink("/dev/full", f.dir.file("mol1_dipole.pdb").c_str()), 0); },
       "ERROR: Failed to write PDB file mol1_dipole.pdb\n"},
      {"VH not writable", [](const Fixture& f) { mkdir(f.dir.file("VH1.dat").c_str(), 0700); },
       "ERROR: cannot create result file VH1.dat: Is a directory\n"},
      {"VL not writable", [](const Fixture& f) { mkdir(f.dir.file("VL1.dat").c_str(), 0700); },
       "ERROR: cannot create result file VL1.dat: Is a directory\n"},
  };
  for (const auto& c : cases) {
    // Each case gets its own directory, so links, directories and output left by one case cannot
    // affect the next.
    Fixture f;
    f.types({{"H", "h.xyz", "h.orb", "1"}});
    write_file(f.dir.file("A.pos"), record + record);
    write_file(f.dir.file("B.pos"), record_b + record_b);
    // Must come after the three files above are written, since it damages or removes some of them.
    c.setup(f);
    // This failure comes from an argument, not from a file: the prefix turns nodir/p.pdb into
    // mol1_nodir/p.pdb, and no directory mol1_nodir exists.
    const bool pdb_case = std::string(c.what) == "pdb not writable";
    const RunResult r = pdb_case ? f.run({"--pdb", "nodir/p.pdb"}) : f.run();
    EXPECT_EQ(r.status, 255) << c.what;
    EXPECT_EQ(r.err, c.error) << c.what;
    // In the excluded case VH1.dat exists as the directory made by the setup. Its partner is still
    // checked, so a failure on either result file must leave the other one uncreated.
    if (std::string(c.what) != "VH not writable") {
      EXPECT_FALSE(f.exists("VH1.dat")) << c.what;
    }
    if (std::string(c.what) != "VL not writable") {
      EXPECT_FALSE(f.exists("VL1.dat")) << c.what;
    }
  }
}

// The orbital reader's count check ends the process itself, with status 1.
TEST(QevProgram, OrbitalCountMismatchEndsWithStatusOne) {
  Fixture f;
  // Replaces carbon's orbital file by a single orbital with 45 blanks, the width of three
  // 15-column fields, where the type's basis has four functions.
  write_file(f.dir.file("c.orb"), "(5E15.8)\n 1 Alpha -0.5D+00\n" + std::string(15 * 3, ' ') + "\n");
  // The pair itself is sound, so the orbital file is the only reason for the run to end early.
  f.positions({{"C"}}, {{"C", {0, 0, 2}}});
  const RunResult r = f.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(f.exists("VH1.dat"));
}

}  // namespace
