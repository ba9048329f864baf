/*
 * Checks how one molecule type's XML description becomes a TypeDescription, and which message
 * refuses a faulty one. Most tests pass a fragment of keys to read(), which wraps it in a molecule
 * element, writes it to a temporary file and loads it through Property, so parsing and trimming
 * are tested together. Refusals go through read_error(), which turns the exception into its text
 * so that tables of inputs can be compared with exact messages. The orbital limit is tested on a
 * description built by hand, because it needs the number of basis functions, and the stored fuzz
 * inputs are loaded from their own files.
 */
#include "type_description.h"

#include <gtest/gtest.h>

#include "framework/property.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::TempDir;

// The description of the first "molecule" element of `body`.
TypeDescription read(const std::string& body) {
  TempDir dir;
  tavro_test::write_file(dir.file("d.xml"), "<molecules><molecule>" + body + "</molecule></molecules>");
  Property root;
  load_property_from_xml(root, dir.file("d.xml"));
  // front() needs a non-empty selection; the wrapper above supplies the one molecule element. The
  // description is returned by value, so it outlives the property tree and the directory.
  return read_type_description(*root.get("molecules").Select("molecule").front());
}

// The whole of read() runs inside the try, so a failure to write or load the file would also come
// back as text and show up as a mismatch in the comparison.
std::string read_error(const std::string& body) {
  try {
    read(body);
  } catch (const std::exception& e) {
    return e.what();
  }
  // Reached when the body was accepted. The text differs from every expected message, so a missing
  // refusal fails the comparison visibly.
  return "(no error)";
}

// The four keys that must be present. Tests append optional keys to it; appending one of these
// four again would test repetition instead, as a key given twice is refused.
const std::string kMinimal =
    "<coordinates>a.xyz</coordinates><name>A</name><map>1</map><weights>1</weights>";

TEST(TypeDescription, ReadsEveryKeyTrimmedAndZeroBased) {
  // Blanks, tabs, newlines and a comma are mixed on purpose: they must be trimmed around names and
  // must separate numbers inside lists.
  const TypeDescription d = read(
      "<name>\n   ethylene\t\n</name>\n"
      "<coordinates>\n  files/eth.xyz\n</coordinates>\n"
      "<orbitals> eth.orb </orbitals><torbital>8, 9\n7\t1</torbital>"
      "<qneutral>n.q</qneutral><qcharged>\nc.q\n</qcharged><basisset> STO </basisset>"
      "<map>1 2\n3\t4 5 6 :</map><weights>12 12\n1 1\t1 1</weights>");
  EXPECT_EQ(d.name, "ethylene");
  EXPECT_EQ(d.coordinates, "files/eth.xyz");
  EXPECT_EQ(d.orbitals, "eth.orb");
  EXPECT_EQ(d.qneutral, "n.q");
  EXPECT_EQ(d.qcharged, "c.q");
  EXPECT_EQ(d.basisset, "STO");
  // The order of the input is kept, not sorted: 8, 9, 7, 1 each lose one and give 7, 8, 6, 0.
  EXPECT_EQ(d.transfer_orbitals, (std::vector<int>{7, 8, 6, 0}));
  // The closing ":" ends the only bead and opens no second one, so atoms 1 to 6 become a single
  // group 0 to 5.
  EXPECT_EQ(d.bead_atoms, (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5}}));
  EXPECT_EQ(d.bead_weights, (std::vector<std::vector<double>>{{12, 12, 1, 1, 1, 1}}));
}

TEST(TypeDescription, OptionalKeysHaveTheirDefaults) {
  const TypeDescription d = read(kMinimal);
  EXPECT_EQ(d.basisset, "INDO");
  EXPECT_TRUE(d.transfer_orbitals.empty());
  EXPECT_EQ(d.orbitals, "");  // not required without transfer orbitals
  EXPECT_EQ(d.qneutral, "");
  EXPECT_EQ(d.qcharged, "");
  // An empty torbital lists nothing, so no orbital file is needed either.
  EXPECT_TRUE(read(kMinimal + "<torbital> </torbital>").transfer_orbitals.empty());
  // A first number of 0 or below selects the whole set, held as -1.
  EXPECT_EQ(read(kMinimal + "<torbital>0 5</torbital><orbitals>o</orbitals>").transfer_orbitals,
            (std::vector<int>{-1, 4}));
  // The lowest int has no int below it, so the first number must be recognised as "whole set"
  // before one is subtracted.
  EXPECT_EQ(read(kMinimal + "<torbital>-2147483648</torbital><orbitals>o</orbitals>").transfer_orbitals,
            (std::vector<int>{-1}));
}

// Keys are read in a fixed order; the first missing one is reported.
TEST(TypeDescription, ReportsTheFirstMissingKeyInReadOrder) {
  // Several bodies lack more than one key, which is what fixes the order: with coordinates and
  // qneutral alone, name, map and weights are missing too, yet qcharged is reported.
  const struct {
    std::string body, message;
  } cases[] = {
      {"", "property not found: coordinates"},
      {"<name>A</name><map>1</map>", "property not found: coordinates"},
      {"<coordinates>a</coordinates><qneutral>n</qneutral>", "property not found: qcharged"},
      {"<coordinates>a</coordinates><torbital>3</torbital>", "property not found: orbitals"},
      {"<coordinates>a</coordinates><map>1</map><weights>1</weights>", "property not found: name"},
      {"<coordinates>a</coordinates><name>A</name><weights>1</weights>", "property not found: map"},
      {"<coordinates>a</coordinates><name>A</name><map>1</map>", "property not found: weights"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.body), c.message) << c.body;
}

TEST(TypeDescription, RefusesBadNumbersAndSeveralBeads) {
  const std::string bad_cast = "bad lexical cast: source type value could not be interpreted as target";
  // Supplies an orbital file, so the torbital cases fail on their numbers and not on a missing
  // orbitals key. Each case adds its own map and weights. The case that adds a second name is
  // reported under B, the later of the two.
  const std::string head = "<coordinates>a</coordinates><name>A</name><orbitals>o</orbitals>";
  // Messages are compared whole, so they must name the type, the key and the offending value. In
  // the 1e308 case both weights are finite, but their sum, 2e308, is above the largest double,
  // about 1.8e308.
  const struct {
    std::string body, message;
  } cases[] = {
      {head + "<torbital>7 0</torbital><map>1</map><weights>1</weights>",
       "molecule type A, key torbital: orbital number 0 after the first (orbital numbers count from 1)"},
      {head + "<torbital>7 -2</torbital><map>1</map><weights>1</weights>",
       "molecule type A, key torbital: orbital number -2 after the first (orbital numbers count from 1)"},
      {head + "<torbital>7 x</torbital><map>1</map><weights>1</weights>",
       bad_cast + ": molecule type A, key torbital, \"x\" is not an integer"},
      {head + "<map>1 2.5</map><weights>1 1</weights>", bad_cast + ": molecule type A, key map, \"2.5\" is not an integer"},
      {head + "<map>1 2</map><weights>1 w</weights>", bad_cast + ": molecule type A, key weights, \"w\" is not a number"},
      {head + "<map>2 0</map><weights>1 1</weights>",
       "An atom with index=0 was specified in listcharges. Counting starts at 1! (molecule type A, key map)"},
      // Choices the description would otherwise make silently.
      {head + "<torbital>7</torbital><torbital>8</torbital><map>1</map><weights>1</weights>",
       "molecule type A, key torbital: given 2 times"},
      {head + "<name>B</name><map>1</map><weights>1</weights>", "molecule type B, key name: given 2 times"},
      {head + "<basisset>FOO</basisset><map>1</map><weights>1</weights>",
       "molecule type A, key basisset: unknown basis set \"FOO\" (the tables are INDO, STO and TZP)"},
      {head + "<basisset>indo</basisset><map>1</map><weights>1</weights>",
       "molecule type A, key basisset: unknown basis set \"indo\" (the tables are INDO, STO and TZP)"},
      {head + "<torbital>3 5 3</torbital><map>1</map><weights>1</weights>",
       "molecule type A, key torbital: orbital number 3 is listed twice"},
      {head + "<map> </map><weights>1</weights>", "molecule type A, key map: no atom numbers given"},
      {head + "<map>:</map><weights>1</weights>", "molecule type A, key map: no atom numbers given"},
      {"<coordinates>a</coordinates><torbital>y</torbital><orbitals>o</orbitals>",
       bad_cast + ": molecule type without a name, key torbital, \"y\" is not an integer"},
      // Checked before they become 0-based: the lowest int would wrap.
      {head + "<torbital>7 -2147483648</torbital><map>1</map><weights>1</weights>",
       "molecule type A, key torbital: orbital number -2147483648 after the first (orbital numbers count from 1)"},
      {head + "<map>1 -2147483648</map><weights>1 1</weights>",
       "molecule type A, key map: atom number -2147483648 (atom numbers count from 1)"},
      {head + "<map>-3</map><weights>1</weights>", "molecule type A, key map: atom number -3 (atom numbers count from 1)"},
      // The conversion takes nan and inf; a centre from them is no position.
      {head + "<map>1 2</map><weights>1 nan</weights>", "molecule type A, key weights: weight nan is not a finite number"},
      {head + "<map>1 2</map><weights>-inf 1</weights>",
       "molecule type A, key weights: weight -inf is not a finite number"},
      {head + "<map>1 2</map><weights>1e308 1e308</weights>",
       "molecule type A, key weights: the weights of bead 1 exceed the range of a double"},
      {head + "<map>1 2 : 3</map><weights>1 1 : 1</weights>",
       "molecule type A, key map: 2 beads given; qev_overlap places one bead per molecule"},
      // A group of blanks only between two ":" is a bead of its own.
      {head + "<map>1 2 : : 3</map><weights>1 1 : : 1</weights>",
       "molecule type A, key map: 3 beads given; qev_overlap places one bead per molecule"},
  };
  // Every case shares this line, so the body is streamed to tell which one failed.
  for (const auto& c : cases) EXPECT_EQ(read_error(c.body), c.message) << c.body;
  // A trailing ":" adds no bead.
  EXPECT_EQ(read(head + "<map>1 2 :</map><weights>1 1:</weights>").bead_atoms.size(), 1u);
}

// The charges are read only when both files are named, so one named file
// beside an empty, blank or absent other is refused by the missing key;
// neither (empty, blank or absent) runs without charges.
TEST(TypeDescription, ChargeFilesComeBothOrNone) {
  // The key before this text is the one left empty; the key and file name after it belong to the
  // one that was filled, quoted after trimming (" c.q " becomes "c.q").
  const std::string refused = ": no charge file given, while ";
  const struct {
    std::string keys, message;  // message empty: accepted without charges
  } cases[] = {
      {"<qneutral></qneutral><qcharged>missing.q</qcharged>",
       "molecule type A, key qneutral" + refused + "qcharged names \"missing.q\" (the two charge files come both or none)"},
      {"<qneutral> \n\t</qneutral><qcharged> c.q </qcharged>",
       "molecule type A, key qneutral" + refused + "qcharged names \"c.q\" (the two charge files come both or none)"},
      {"<qcharged>c.q</qcharged>",
       "molecule type A, key qneutral" + refused + "qcharged names \"c.q\" (the two charge files come both or none)"},
      {"<qneutral>n.q</qneutral><qcharged>  </qcharged>",
       "molecule type A, key qcharged" + refused + "qneutral names \"n.q\" (the two charge files come both or none)"},
      {"<qneutral> </qneutral><qcharged></qcharged>", ""},
      {"<qcharged> </qcharged>", ""},
  };
  for (const auto& c : cases) {
    if (c.message.empty()) {
      const TypeDescription d = read(kMinimal + c.keys);
      // The joined string is empty only if both names are.
      EXPECT_EQ(d.qneutral + d.qcharged, "") << c.keys;
    } else {
      EXPECT_EQ(read_error(kMinimal + c.keys), c.message) << c.keys;
    }
  }
}

TEST(TypeDescription, OrbitalNumbersMustLieInsideTheBasis) {
  TypeDescription d;
  d.name = "eth";
  d.transfer_orbitals = {6, 11};  // 7 and 12, 1-based
  // The limit is inclusive: index 11 is orbital 12, the last of 12 functions.
  EXPECT_NO_THROW(check_transfer_orbitals(d, 12));
  try {
    // With 11 functions the highest index is 10, so 11 is refused; the message adds one again and
    // says 12.
    check_transfer_orbitals(d, 11);
    FAIL() << "orbital 12 of 11 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "molecule type eth, key torbital: orbital number 12 is above the 11 basis "
                 "functions of the type");
  }
  // Index 4 would be orbital 5 of 2, yet nothing is thrown: after a leading -1 the later entries
  // are not held against the basis size.
  d.transfer_orbitals = {-1, 4};  // the whole set
  EXPECT_NO_THROW(check_transfer_orbitals(d, 2));
}

// The inputs kept beside the fuzz target: each once gave a number that
// wrapped or was no number; each is now refused.
TEST(TypeDescription, StoredFuzzInputsAreRefused) {
  int inputs = 0;
  for (const std::string& file : tavro_test::stored_fuzz_inputs("type_description")) {
    Property root;
    // Loaded outside EXPECT_THROW, so a file that fails to load does not count as a refused
    // description.
    load_property_from_xml(root, file);
    EXPECT_THROW(read_type_description(*root.get("molecules").Select("molecule").front()), std::runtime_error)
        << file;
    ++inputs;
  }
  // With no files the loop body never runs and the test would pass without checking anything.
  EXPECT_GT(inputs, 0) << "no stored inputs found";
}

}  // namespace
