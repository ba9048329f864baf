// The calculator in-process: the list form of the Fock contraction against
// the pair-by-pair form, the order of types and units, duplicate names,
// symmetry zeros and the projection input files.
#include "jcalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "molecule/units.h"

#include "qev_fixtures.h"
#include "rotations.h"
#include "temp_dir.h"

namespace {

using namespace qev_test;
using tavro_test::read_file;
using tavro_test::TempDir;
using tavro_test::write_file;

const std::string kData = TAVRO_TEST_DATA_DIR "/qev_overlap/";

struct Ethylenes {
  TempDir dir;
  std::unique_ptr<JCalc> jcalc;
  explicit Ethylenes(const std::vector<TypeXml>& types) {
    write_file(dir.file("types.xml"), description(types));
    jcalc = std::make_unique<JCalc>(dir.file("types.xml"));
  }
  std::unique_ptr<ChargeUnit> unit(int id, const std::string& name, std::array<double, 3> t, const Rows& r) {
    std::unique_ptr<ChargeUnit> u(jcalc->CreateChargeUnit(id, name, -1));
    u->SetPos(0, vec3(t.data()) / kAngstromPerBohr);
    u->SetNorm(0, vec3(r[2].data()));
    u->SetPlane(0, vec3(r[1].data()));
    return u;
  }
};

TypeXml ethylene(const std::string& name, const std::string& torbital) {
  return {name, kData + "ethylene.xyz", kData + "ethylene.orb", torbital, "1 2 3 4 5 6",
          "12 12 1 1 1 1"};
}

TEST(JCalc, ListFormIsBitIdenticalToPairByPair) {
  Ethylenes e({ethylene("eth", "5 6 7 8")});
  auto a = e.unit(0, "eth", {0.1, -0.2, 0.3}, rotation({1, 2, 3}, 0.4));
  auto b = e.unit(1, "eth", {0.5, 0.7, 3.8}, rotation({-2, 1, 0.5}, 1.3));
  const std::vector<double> j = e.jcalc->CalcJ(*a, *b);
  ASSERT_EQ(j.size(), 16u);
  JCalc::JCalcData* data = e.jcalc->getJCalcData(*a, *b);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(j[4 * i + k], data->_fock.calcJ({i, k})) << i << " " << k;
  // The pi orbitals (HOMO, the second listed) couple strongly when stacked.
  EXPECT_GT(std::abs(j[4 * 1 + 1]), 1e-3);
}

TEST(JCalc, LowerTypeIdIsOuterWhicheverUnitComesFirst) {
  Ethylenes e({ethylene("three", "5 6 7"), ethylene("two", "6 7")});
  auto three = e.unit(0, "three", {0, 0, 0}, rotation({0, 0, 1}, 0.0));
  auto two = e.unit(1, "two", {0.3, 0.2, 3.6}, rotation({0, 0, 1}, 0.7));
  const std::vector<double> j = e.jcalc->CalcJ(*three, *two);
  ASSERT_EQ(j.size(), 6u);
  EXPECT_EQ(e.jcalc->CalcJ(*two, *three), j);
  // Orbital 6 of "three" (position 1) with orbital 6 of "two" (position 0)
  // against the same pair of a description holding one orbital each.
  Ethylenes single({ethylene("three", "6"), ethylene("two", "6")});
  auto s3 = single.unit(0, "three", {0, 0, 0}, rotation({0, 0, 1}, 0.0));
  auto s2 = single.unit(1, "two", {0.3, 0.2, 3.6}, rotation({0, 0, 1}, 0.7));
  EXPECT_EQ(single.jcalc->CalcJ(*s3, *s2), std::vector<double>{j[2 * 1 + 0]});
}

TEST(JCalc, DuplicateNamesBuildBothTypesAndFindTheFirst) {
  Ethylenes e({ethylene("eth", "6"), ethylene("eth", "7")});
  ASSERT_EQ(e.jcalc->types().size(), 2u);
  EXPECT_EQ(e.jcalc->types()[1]->getId(), 1u);
  EXPECT_EQ(e.jcalc->GetChargeUnitTypeByName("eth"), e.jcalc->types()[0]);
  EXPECT_THROW(e.jcalc->GetChargeUnitTypeByName("Eth"), std::runtime_error);
}

// A failure while building the second type frees the first (the sanitizer
// build checks for leaks).
TEST(JCalc, AFailedConstructionLeavesNothing) {
  TempDir dir;
  write_file(dir.file("types.xml"),
             description({ethylene("eth", "6"), {"bad", dir.file("missing.xyz"), "", "", "1", "1"}}));
  EXPECT_THROW(JCalc jcalc(dir.file("types.xml")), std::runtime_error);
}

// Eclipsed stack (a record's normal drives the C=C axis, so the unit rows
// put the molecule in the yz plane and the stack runs along x): pi of one
// molecule against pi* of the other vanishes by the mirror plane between
// the carbons.
TEST(JCalc, SymmetryZeroIsExact) {
  Ethylenes e({ethylene("pi", "6"), ethylene("pistar", "7")});
  for (double d : {3.4, 4.0, 5.5}) {
    auto a = e.unit(0, "pi", {0, 0, 0}, rotation({0, 0, 1}, 0.0));
    auto b = e.unit(1, "pistar", {d, 0, 0}, rotation({0, 0, 1}, 0.0));
    EXPECT_EQ(std::abs(e.jcalc->CalcJ(*a, *b)[0]), 0.0) << d;
  }
}

TEST(JCalc, ProjectionInputsInAngstromForEitherTypeOrder) {
  Ethylenes e({ethylene("low", "0"), ethylene("high", "0")});
  auto low = e.unit(3, "low", {0, 0, 0}, rotation({0, 0, 1}, 0.0));
  auto high = e.unit(5, "high", {0, 0, 3.5}, rotation({0, 0, 1}, 0.0));
  const std::string base = e.dir.file("pro");
  EXPECT_EQ(e.jcalc->WriteProJ(*high, *low, base), 0);
  EXPECT_EQ(e.jcalc->WriteProJ(*low, *high, base), 0);
  const std::string xyz5 = read_file(base + "5.xyz");
  // Six atom lines in Angstrom: the carbons of the placed second molecule
  // lie at z = 3.5 -+ 0.667 (its C=C bond along the record's normal).
  EXPECT_EQ(std::count(xyz5.begin(), xyz5.end(), '\n'), 6);
  EXPECT_NE(xyz5.find("C\t0.000000\t0.000000\t4.167000\t\n"), std::string::npos) << xyz5;
  EXPECT_NE(xyz5.find("C\t0.000000\t0.000000\t2.833000\t\n"), std::string::npos) << xyz5;
  const std::string com = read_file(base + "3and5.com");
  EXPECT_EQ(com.rfind("%nproc=1\n%mem=1Gb\n#p b3lyp/TZVP-6D guess(cards) scf(MaxCycle=1) Nosymm "
                      "IOp(3/33=1) IOp(5/13=1) punch=mo\n\nautogen\n\n0 1\n",
                      0),
            0u);
  EXPECT_NE(com.find("(5E15.8)"), std::string::npos);  // the dimer guess appended
  EXPECT_TRUE(tavro_test::file_exists(base + "5and3.com"));
  EXPECT_TRUE(tavro_test::file_exists(base + "3.fort.7"));

  Ethylenes stripped({ethylene("eth", "6 7")});
  auto a = stripped.unit(0, "eth", {0, 0, 0}, rotation({0, 0, 1}, 0.0));
  auto b = stripped.unit(1, "eth", {0, 0, 3.5}, rotation({0, 0, 1}, 0.0));
  try {
    stripped.jcalc->WriteProJ(*a, *b, stripped.dir.file("p"));
    FAIL() << "a stripped orbital set written as a full one";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "projection input files need the whole orbital set of molecule eth (torbital 0)");
  }
}

}  // namespace
