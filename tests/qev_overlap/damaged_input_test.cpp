// Damaged, hostile and unusual inputs to qev_overlap, one at a time, after
// a good run: each ends the run with its status and a message naming the
// file (and line or record) at fault, and leaves the earlier result files
// byte for byte as they were, with no temporary file beside them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "qev_fixtures.h"
#include "qev_pairs_input.h"
#include "temp_dir.h"

namespace {

using namespace qev_test;
using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::TempDir;
using tavro_test::write_file;

// The file names are relative, so run_qev is given the case's own folder and each run sees only
// that folder's files. Postfix 1 is what makes the results VH1.dat and VL1.dat, the names every
// check below reads; a change here has to be made there too.
const std::vector<std::string> kArgs = {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos", "--postfix", "1"};

// A record is 13 words: the type name, three translation numbers in Angstrom and three orientation
// rows of three. Records A and B differ only in z, so each undamaged pair is two H atoms 2
// Angstrom apart with unit rows.
const std::string kRecordA = "H 0 0 0 1 0 0 0 1 0 0 0 1\n";
const std::string kRecordB = "H 0 0 2 1 0 0 0 1 0 0 0 1\n";

// Hydrogen "H" and carbon "C" types with their files, two pairs of records.
struct Damage {
  TempDir dir;
  // Builds a complete input that runs to the end with status 0, so that a later refusal can only
  // come from the one thing a case then changes. Files are written under the names that kArgs and
  // types.xml use.
  Damage() {
    write_xyz(dir.file("h.xyz"), {{"H", 0, 0, 0}});
    write_punch(dir.file("h.orb"), unit_orbitals(1));
    write_xyz(dir.file("c.xyz"), {{"C", 0, 0, 0}});
    write_punch(dir.file("c.orb"), unit_orbitals(4));
    write_file(dir.file("n.q"), "H 1 0.0\n");
    write_file(dir.file("c.q"), "H 1 1.0\n");
    // H carries both charge files and C carries none, so the charge cases have to damage n.q or
    // c.q or rewrite the H entry. No record names C, yet its files are damaged by many cases: the
    // expected refusals show that a type's files are checked even if no pair uses it.
    types({{"H", "h.xyz", "h.orb", "1", "1", "1", "    <qneutral>n.q</qneutral><qcharged>c.q</qcharged>\n"},
           {"C", "c.xyz", "c.orb", "1 2"}});
    write_file(dir.file("A.pos"), kRecordA + kRecordA);
    write_file(dir.file("B.pos"), kRecordB + kRecordB);
  }
  void types(const std::vector<TypeXml>& t) const { write_file(dir.file("types.xml"), description(t)); }
  std::string path(const std::string& name) const { return dir.file(name); }
  void write(const std::string& name, const std::string& text) const { write_file(dir.file(name), text); }
  // The old file has to go first because mkfifo fails on a name that exists. The result of remove
  // is not checked, so the name may also be a new one. An ASSERT that fails here returns from this
  // helper only; the case goes on, with the failure recorded.
  void fifo(const std::string& name) const {
    std::remove(dir.file(name).c_str());
    ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0);
  }
  // Puts a symbolic link where an input file was, so the description can keep its plain file name
  // while the program meets the device behind it. As with mkfifo, symlink fails if the name is
  // still taken.
  void link_to(const std::string& name, const char* target) const {
    std::remove(dir.file(name).c_str());
    ASSERT_EQ(symlink(target, dir.file(name).c_str()), 0);
  }
  // Names in the folder beginning with "." (the temporary files).
  std::vector<std::string> hidden() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir.path().c_str());
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      // The folder's own entries "." and ".." also begin with a dot and are left out; otherwise
      // the list would never be empty and each case would fail.
      if (n != "." && n != ".." && n[0] == '.') names.push_back(n);
    }
    closedir(d);
    return names;
  }
};

// Table-driven: each case makes a fresh folder, runs the program once on good input, applies its
// damage and runs again. The second run is judged by its status, its message and what it left of
// the first run's results.
TEST(QevDamagedInput, RefusedByNameWithTheEarlierResultsKept) {
  const struct {
    const char* what;
    // Takes the fixture by const reference, which is enough because the fixture's members change
    // files on disk and not the object. Cases that differ only in their arguments pass an empty
    // function.
    std::function<void(const Damage&)> damage;
    int status;
    // Compared as a substring, so a case may quote just the telling part of a long message. Text
    // added around it does not break the case, but a change of wording inside it does.
    std::string names;  // in the message on standard error
    // Cases that leave this out run with kArgs. It must stay the last member, since the
    // initialisers below simply stop before it.
    std::vector<std::string> args = kArgs;
  } cases[] = {
      // Finite numbers beyond a double once converted to bohr.
      {"xyz coordinate 1e308", [](const Damage& d) { d.write("h.xyz", "1\nc\nH 0 0 1e308\n"); }, 255,
       "h.xyz, line 3: coordinate \"1e308\" Angstrom of atom 1 is beyond the range of a double in bohr"},
      {"translation 1e308", [](const Damage& d) { d.write("B.pos", kRecordB + "H 0 1e308 0 1 0 0 0 1 0 0 0 1\n"); },
       255, "position file B.pos, record 2 (line 2): \"1e308\" Angstrom is beyond the range of a double in bohr"},
      {"placed atom beyond a double",
       [](const Damage& d) {
         // Each input is finite in bohr by itself and only the sum overflows. The atom at 5e307
         // Angstrom is about 9.4e307 bohr and the translation of 8e307 about 1.51e308; together
         // they make about 2.5e308, above the largest double of about 1.8e308. A range check on
         // the single numbers would therefore miss it.
         d.write("c.xyz", "2\nc\nC 0 0 -5e307\nC 0 0 5e307\n");
         d.types({{"C", "c.xyz", "", "", "1 2", "1 1"}, {"H", "h.xyz", "h.orb", "1"}});
         d.write("A.pos", "C 0 0 8e307 1 0 0 0 1 0 0 0 1\n");
       },
       255,
       "molecule type C, bead 1: placed atom 2 is beyond the range of a double (position file A.pos, record 1, "
       "line 1)"},
      {"couplings that are no numbers",
       [](const Damage& d) { d.write("h.orb", "(1E25.8)\n 1 Alpha -0.5\n"+std::string(17, ' ')+"1.0E+300\n"); }, 255,
       "the transfer integrals of the placed pair are not finite numbers (position files A.pos and B.pos, record 1, "
       "lines 1 and 1)"},
      // Silent choices.
      {"torbital twice",
       [](const Damage& d) { d.types({{"H", "h.xyz", "h.orb", "1", "1", "1", "    <torbital>1</torbital>\n"}}); },
       255, "molecule type H, key torbital: given 2 times (description types.xml, molecule 1 at line 2)"},
      {"unknown basis set",
       [](const Damage& d) { d.types({{"H", "h.xyz", "h.orb", "1", "1", "1", "<basisset>FOO</basisset>"}}); }, 255,
       "molecule type H, key basisset: unknown basis set \"FOO\""},
      {"empty map", [](const Damage& d) { d.types({{"H", "h.xyz", "h.orb", "1", " "}}); }, 255,
       "molecule type H, key map: no atom numbers given (description types.xml, molecule 1 at line 2)"},
      {"qcharged beside an empty qneutral (ran without charges)",
       [](const Damage& d) {
         // No file missing.q exists, so the expected text also fixes the order of the checks: the
         // empty qneutral is reported, not the file that cannot be opened.
         d.types({{"H", "h.xyz", "h.orb", "1", "1", "1", "<qneutral></qneutral><qcharged>missing.q</qcharged>"}});
       },
       255,
       "molecule type H, key qneutral: no charge file given, while qcharged names \"missing.q\" (the two charge "
       "files come both or none) (description types.xml, molecule 1 at line 2)"},
      {"map twice", [](const Damage& d) { d.types({{"H", "h.xyz", "h.orb", "1", "1", "1", "<map>1</map>"}}); }, 255,
       "molecule type H, key map: given 2 times"},
      {"map without numbers", [](const Damage& d) { d.types({{"H", "h.xyz", "h.orb", "1", ":"}}); }, 255,
       "molecule type H, key map: no atom numbers given (description types.xml, molecule 1 at line 2)"},
      {"torbital number repeated", [](const Damage& d) { d.types({{"C", "c.xyz", "c.orb", "2 2"}}); }, 255,
       "molecule type C, key torbital: orbital number 2 is listed twice"},
      {"map word not a number", [](const Damage& d) { d.types({{"H", "h.xyz", "h.orb", "1", "1 x", "1 1"}}); }, 255,
       "bad lexical cast: source type value could not be interpreted as target: molecule type H, key map, \"x\" is "
       "not an integer (description types.xml, molecule 1 at line 2)"},
      // Devices and FIFOs are refused by name, never read or waited on.
      {"position file /dev/zero", [](const Damage&) {}, 255, "position file /dev/zero is not a regular file",
       {"--mols", "types.xml", "--pos1", "/dev/zero", "--pos2", "B.pos", "--postfix", "1"}},
      {"position file FIFO", [](const Damage& d) { d.fifo("B.pos"); }, 255,
       "position file B.pos is not a regular file"},
      {"description FIFO", [](const Damage& d) { d.fifo("types.xml"); }, 255,
       "description file types.xml is not a regular file"},
      {"xyz FIFO", [](const Damage& d) { d.fifo("c.xyz"); }, 255, "xyz file c.xyz is not a regular file"},
      {"orbital file /dev/zero", [](const Damage& d) { d.link_to("c.orb", "/dev/zero"); }, 255,
       "orbital file c.orb is not a regular file"},
      {"charge file /dev/zero", [](const Damage& d) { d.link_to("c.q", "/dev/zero"); }, 255,
       "charged charge file c.q is not a regular file"},
      // Messages that name the file and where in it.
      {"charge file missing", [](const Damage& d) { std::remove(d.path("n.q").c_str()); }, 255,
       "number of atoms and entries in neutral charges file does not match: charge file n.q is missing or "
       "unreadable: No such file or directory (description types.xml, molecule 1 at line 2)"},
      {"charge count", [](const Damage& d) { d.write("c.q", "H 1 1.0\nH 2 0.0\n"); }, 255,
       "number of atoms and entries in charged charges file does not match: c.q holds 2 charges for 1 atoms"},
      {"xyz cut inside an atom", [](const Damage& d) { d.write("c.xyz", "2\nc\nC 0 0 0\nC 0 0"); }, 255,
       "c.xyz, line 4: the file ends inside atom 2 (3 of its 4 words)"},
      {"xyz without atoms", [](const Damage& d) { d.write("c.xyz", "0\nc\n"); }, 255, "c.xyz: no atom records"},
      {"PDB file a FIFO without a reader", [](const Damage& d) { d.fifo("mol1_dipole.pdb"); }, 255,
       "Cannot open PDB file mol1_dipole.pdb"},
      {"bad atom type", [](const Damage& d) { d.write("c.xyz", "1\nc\nCL 0 0 0\n"); }, 255,
       "Bad atom type, CL in c.xyz, line 3 (atom 1)"},
      {"description without types", [](const Damage& d) { d.write("types.xml", "<molecules/>"); }, 255,
       "description types.xml defines no molecule type"},
      {"name missing", [](const Damage& d) { d.types({{"", "h.xyz"}}); }, 255,
       "property not found: name (description types.xml, molecule 1 at line 2)"},
      {"unknown type name", [](const Damage& d) { d.write("B.pos", kRecordB + "Q 0 0 2 1 0 0 0 1 0 0 0 1\n"); }, 255,
       "Cannot find segment type with name: Q (position file B.pos, record 2, line 2)"},
      {"coincident atoms", [](const Damage& d) { d.write("B.pos", kRecordB + kRecordA); }, 255,
       "Fock block: atom 1 (H) of molecule A and atom 1 (H) of molecule B are at the same position (position "
       "files A.pos and B.pos, record 2, lines 2 and 2)"},
      {"normal of length zero", [](const Damage& d) { d.write("B.pos", kRecordB + "H 0 0 2 1 0 0 0 1 0 0 0 0\n"); },
       255, "molecule type H, bead 1: the normal has no direction (position file B.pos, record 2, line 2)"},
      {"no transfer orbitals", [](const Damage& d) { d.types({{"H", "h.xyz"}}); }, 255,
       "no orbital information found for molecule H (position files A.pos and B.pos, record 1, lines 1 and 1)"},
      {"element without parameters",
       [](const Damage& d) {
         // Unlike CL in the case above, He is accepted when the xyz file is read and fails only
         // once a pair is computed. That is why the message names the molecules and the record
         // instead of a line of h.xyz.
         d.write("h.xyz", "1\nc\nHe 0 0 0\n");
       },
       255,
       "atom with lbl 1 has no mu parameter (atom 1, He, of molecule A) (molecule A: type H, molecule B: type H) "
       "(position files A.pos and B.pos, record 1, lines 1 and 1)"},
      {"postfix missing", [](const Damage&) {}, 255,
       "boost::bad_any_cast: failed conversion using boost::any_cast (option --postfix not given)",
       {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos"}},
      {"orbital count", [](const Damage& d) { d.write("c.orb", "(5E15.8)\n 1 Alpha -0.5\n 1.0 2.0\n"); }, 1,
       "(c.orb, lines 3-3: orbital 1 of 4)"},
      // The result files themselves.
      {"VL cannot be written", [](const Damage& d) {
         // A directory under the result's name stops the file from being put there even for a user
         // whom permission bits do not stop, such as root.
         std::remove(d.path("VL1.dat").c_str());
         ASSERT_EQ(mkdir(d.path("VL1.dat").c_str(), 0700), 0);
       },
       255, "cannot create result file VL1.dat: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so no damage carries over to the next one.
    Damage d;
    const RunResult good = run_qev(d.dir.path(), kArgs);
    // Without a good first run there are no earlier results to compare with. The ASSERT ends the
    // whole test, so the cases after it are not run.
    ASSERT_EQ(good.status, 0) << good.err;
    // Read before the damage is done; these bytes are the reference for the comparison after the
    // second run.
    const std::string vh = read_file(d.path("VH1.dat")), vl = read_file(d.path("VL1.dat"));
    c.damage(d);
    const RunResult r = run_qev(d.dir.path(), c.args);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    // With start position 0, rfind can match only at the very beginning, so this tests that the
    // message starts with the prefix.
    EXPECT_EQ(r.err.rfind("ERROR: ", 0), 0u) << r.err;
    EXPECT_EQ(read_file(d.path("VH1.dat")), vh);
    // In that case VL1.dat is now a directory and has no earlier bytes to compare. VH1.dat is
    // still compared above, which shows that a failure on one result file leaves the other one
    // unreplaced.
    if (std::string(c.what) != "VL cannot be written") {
      EXPECT_EQ(read_file(d.path("VL1.dat")), vl);
    }
    // The streamed part is evaluated only when the check fails, that is when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(d.hidden().empty()) << d.hidden().front();
  }
}

// Placements far apart but finite in bohr, wherever the distance itself
// exceeds a double: every overlap vanishes, so the couplings are 0, for the
// tabulated (H-H) and the formula (N-O) pairs alike.
TEST(QevDamagedInput, DistancesBeyondADoubleCoupleByZero) {
  TempDir dir;
  write_xyz(dir.file("h.xyz"), {{"H", 0, 0, 0}});
  write_punch(dir.file("h.orb"), unit_orbitals(1));
  write_xyz(dir.file("n.xyz"), {{"N", 0, 0, 0}});
  write_punch(dir.file("n.orb"), unit_orbitals(4));
  write_xyz(dir.file("o.xyz"), {{"O", 0, 0, 0}});
  write_punch(dir.file("o.orb"), unit_orbitals(4));
  write_file(dir.file("types.xml"),
             description({{"H", "h.xyz", "h.orb", "1"}, {"N", "n.xyz", "n.orb", "1 2"}, {"O", "o.xyz", "o.orb", "1 2"}}));
  // Orthonormal rows, since 0.6 squared plus 0.8 squared is 1, turned about x so that the
  // molecular axes do not coincide with the y and z axes of the files.
  const std::string rows = " 1 0 0 0 0.6 0.8 0 -0.8 0.6\n";
  // 9e307 Angstrom is about 1.70e308 bohr, which still fits a double, so each position is
  // accepted. The difference between -9e307 and 9e307 is about 3.4e308 bohr and does not fit. The
  // three records pair H-H, N-O and N-N.
  write_file(dir.file("A.pos"), "H -9e307 0 0" + rows + "N 0 -9e307 5" + rows + "N 0 -9e307 5" + rows);
  write_file(dir.file("B.pos"), "H 9e307 0 0" + rows + "O 0 9e307 -5" + rows + "N 0 9e307 -5" + rows);
  const RunResult r = run_qev(dir.path(), kArgs);
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole text is compared, the record count first and then one line per pair, so a "-0.000"
  // or a "nan" would fail as well.
  EXPECT_EQ(read_file(dir.file("VH1.dat")), "3\n       0.000 meV\n       0.000 meV\n       0.000 meV\n");
  EXPECT_EQ(read_file(dir.file("VL1.dat")), "3\n       0.000 meV\n       0.000 meV\n       0.000 meV\n");
}

// The inputs kept beside the qev_pairs fuzz target, each a fault once met
// (a crash, a non-number written): run as the program's files, each ends
// normally, refused (255) or with results that are all numbers.
TEST(QevDamagedInput, StoredFuzzInputsEndCleanly) {
  int inputs = 0;
  for (const std::string& file : tavro_test::stored_fuzz_inputs("qev_pairs")) {
    SCOPED_TRACE(file);
    TempDir dir;
    // One stored input holds several files; files_of splits it into pairs of file name and text,
    // which are laid out in the folder as the program expects them.
    for (const auto& f : qev_pairs::files_of(read_file(file))) write_file(dir.file(f.first), f.second);
    const RunResult r = run_qev(dir.path(), kArgs);
    ASSERT_TRUE(r.exited);
    EXPECT_TRUE(r.status == 0 || r.status == 255) << r.status << " " << r.err;
    for (const char* name : {"VH1.dat", "VL1.dat", "mol1_dipole.pdb"}) {
      const std::string text = read_file(dir.file(name));
      // Searching the text also finds "-nan" and "-inf", which contain the same letters.
      EXPECT_EQ(text.find("nan"), std::string::npos) << name;
      EXPECT_EQ(text.find("inf"), std::string::npos) << name;
    }
    ++inputs;
  }
  // With an empty list the loop would check nothing and the test would pass, so at least one input
  // is required.
  EXPECT_GT(inputs, 0) << "no stored inputs found";
}

}  // namespace
