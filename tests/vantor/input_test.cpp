// Keyword record, words, geometry and spin-orbit charges, run header.
#include <gtest/gtest.h>

#include <string>

#include "vantor/elements.h"
#include "vantor/keywords.h"
#include "vantor/readinp.h"
#include "vantor/records.h"
#include "vantor/text_words.h"
#include "vantor_fixture.h"

namespace {

using namespace vantor;
using vantor_test::InProcess;

// A match ignores case and needs the string at the start of the line or right after a blank; a
// letter, comma or tab before it does not do, so "C 0,END" and "FRIEND" fail while "  endgeom"
// passes. An empty or blank line counts as END, but an empty one does not match "***".
TEST(VantorWords, FinstrAndUcc) {
  struct Case {
    const char* line;
    const char* str;
    bool found;
  };
  const Case cases[] = {
      {"END", "END", true},    {"  endgeom", "END", true}, {"x End", "END", true},    {"", "END", true},
      {"      ", "END", true}, {"EN", "END", false},       {"FRIEND", "END", false},  {"****", "***", true},
      {"", "***", false},      {"C 0,END", "END", false},  {"ab\tEND", "END", false}, {"**", "***", false},
  };
  for (const Case& c : cases) EXPECT_EQ(finstr(c.line, c.str), c.found) << c.line << " / " << c.str;
  // Only a to z are raised, so "{", which follows z in ASCII, stays; the length of 5 cuts the text
  // before the é.
  EXPECT_EQ(ucc("aBz{1é", 5), "ABZ{1");
  // A text shorter than the length is filled up with blanks.
  EXPECT_EQ(ucc("cl", 4), "CL  ");
  // Only blanks part words here: "a,b\tc" and "d" are the two.
  EXPECT_EQ(record_words(" a,b\tc  d ").size(), 2u);
}

// The run header for a table of keyword records: overrides left to right,
// words cut at three characters, words with commas, words too short.
TEST(VantorInput, RunHeaderForKeywordRecords) {
  struct Case {
    const char* keywords;
    const char* header;  // after the title and its empty line
  };
  // In the last row BOH undoes ANGSTROM, while "an" and "di", under three characters, change
  // nothing, so the geometry is in bohr and OCT still stands.
  const Case cases[] = {
      {"ang uks dip",
       " GEOMETRY IN ANGSTROM\n UNRESTRICTED MOs\n COEFFICIENTS OF SPHERICAL MOs\n"
       " ONE AND TWO-ELECTRON SOC CALCULATIONS\n DIPOLE MOMENT COMPONENTS\n"},
      {"UKS RKS",
       " GEOMETRY IN BOHR\n RESTRICTED MOs\n COEFFICIENTS OF SPHERICAL MOs\n"
       " ONE AND TWO-ELECTRON SOC CALCULATIONS\n"},
      {"TWO ZEF",
       " GEOMETRY IN BOHR\n RESTRICTED MOs\n COEFFICIENTS OF SPHERICAL MOs\n"
       " ONE-ELECTRON SOC CALCULATIONS WITH Z_eff\n"},
      {"ONE TWO",
       " GEOMETRY IN BOHR\n RESTRICTED MOs\n COEFFICIENTS OF SPHERICAL MOs\n"
       " ONE AND TWO-ELECTRON SOC CALCULATIONS\n"},
      {"ANG,DIP ORTHO CARTESIAN ONE QUADRUPOLE",
       " GEOMETRY IN ANGSTROM\n GRAM-SCHMIDT ORTHOGONALIZATION\n RESTRICTED MOs\n"
       " COEFFICIENTS OF CARTESIAN MOs\n ONE-ELECTRON SOC CALCULATIONS\n"
       " DIPOLE AND QUADRUPOLE MOMENT COMPONENTS\n"},
      {"ANGSTROM 1.0 2.0 OCT BOH an di",
       " GEOMETRY IN BOHR\n RESTRICTED MOs\n COEFFICIENTS OF SPHERICAL MOs\n"
       " ONE AND TWO-ELECTRON SOC CALCULATIONS\n"
       " DIPOLE, QUADRUPOLE, AND OCTUPOLE MOMENT COMPONENTS\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keywords);
    // The atom and END complete the input, since readinp goes on from the keyword record to the
    // geometry.
    InProcess io(std::string(c.keywords) + "\nC 0 0 1 1.0\nEND\n");
    readinp();
    wrthead();
    EXPECT_EQ(io.report(), std::string("\n *** SPIN-ORBIT CALCULATIONS ***\n\n") + c.header);
  }
}

// The records are checked directly, without wrthead; the comment line ahead of the keywords has to
// be skipped for the switches to be seen.
TEST(VantorInput, KeywordSwitchesWithoutHeaderLines) {
  InProcess io("# options\nALT GOR MAL NOB TDB DEM TUR GAU SPH\nC 0 0 0 1\nEND\n");
  readinp();
  EXPECT_TRUE(lmolecule.lalt);
  EXPECT_TRUE(lmolecule.lnob);
  EXPECT_TRUE(lmolecule.ltdb);
  EXPECT_TRUE(lmolecule.lsph);
  EXPECT_EQ(imolecule.method, 2);
  EXPECT_EQ(imolecule.mosrc, 1);
  EXPECT_EQ(imoleculed.natom, 1);
}

TEST(VantorInput, GeometryInBohrAndAngstromWithFactors) {
  {
    // No keyword: the first record is the first atom, kept in bohr.
    InProcess io("C 1.0 -2.0 0.5 0.5\n# between\ncl 0,0,3 1.0\nCL 0 0 4 2\n\nH 9 9 9 1\n");
    readinp();
    // The empty line ends the geometry as END would, so the H after it is not counted; the comment
    // line between the atoms is no atom either.
    ASSERT_EQ(imoleculed.natom, 3);
    EXPECT_EQ(rmolecule.coord(1, 1), 1.0);
    EXPECT_EQ(rmolecule.coord(2, 1), -2.0);
    EXPECT_EQ(rmolecule.coord(3, 3), 4.0);
    EXPECT_EQ(rmolecule.zatom(1), 6.0);
    EXPECT_EQ(rmolecule.qsoc(1), 3.0);  // factor 0.5 halves Z
    EXPECT_EQ(rmolecule.zatom(2), 17.0);
    EXPECT_EQ(rmolecule.zatom(3), 17.0);
    EXPECT_EQ(rmolecule.qsoc(3), 34.0);
    // The symbol stays as typed, although "cl" and "CL" both give the charge 17.
    EXPECT_EQ(cmolecule.atsym(2).str(), "cl");
  }
  {
    InProcess io("Angs\nO 1.0 0 -2.0 1\nEND\n");
    readinp();
    EXPECT_EQ(rmolecule.coord(1, 1), 1.88972595820018);
    EXPECT_EQ(rmolecule.coord(3, 1), -2.0 * 1.88972595820018);
  }
}

TEST(VantorInput, EffectiveCharges) {
  InProcess io("ZEF\nC 0 0 0 0.5\nFe 0 0 1 1\nZn 0 0 2 1\nH 0 0 3 1\nBr 0 0 4 1\nEND\n");
  readinp();
  EXPECT_EQ(cmolecule.qmode.str(), "ZEFF");
  // 6 * 0.5021 = 3.0126; the factor 0.5 of the record would have made it 1.5063.
  EXPECT_DOUBLE_EQ(rmolecule.qsoc(1), 6 * (0.2517 + 0.0626 * 4));  // factor not used
  EXPECT_DOUBLE_EQ(rmolecule.qsoc(2), 26 * 0.583289);
  EXPECT_EQ(rmolecule.qsoc(3), 330.0);
  EXPECT_EQ(rmolecule.qsoc(4), 1.0);
  EXPECT_DOUBLE_EQ(rmolecule.qsoc(5), 35 * (0.8791 + 0.0039 * 7));
  EXPECT_EQ(sozeff(77), 1234.0);
  EXPECT_DOUBLE_EQ(sozeff(54), 54 * (0.9228 + 0.0017 * 8));
}

}  // namespace
