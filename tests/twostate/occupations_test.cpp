// Occupations of the four spin sets and the checks that guard them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/checks.h"
#include "twostate/occupations.h"
#include "twostate_fixture.h"
#include "vantor/records.h"

using namespace twostate_test;
using vantor::imolecule;
using vantor::imoleculed;
using vantor::lmolecule;
using vantor::rmolecule;

namespace {

// The tables below fill this by position, so the member order matters; the defaulted members let a
// row stop after nsph.
struct Setting {
  int nelec, mult1, mult2, nao, nsph;
  bool lsph = true;
  int isdisc = 0;
  bool lamaj1 = false, lamaj2 = false;
};

// Overwrites the global records, flags included, so a flag changed by hand has to be set after
// this call.
void apply(const Setting& s) {
  imoleculed.nelec = s.nelec;
  imolecule.mult1 = s.mult1;
  imolecule.mult2 = s.mult2;
  imoleculed.nao = s.nao;
  imoleculed.nsph = s.nsph;
  lmolecule.lsph = s.lsph;
  imolecule.isdisc = s.isdisc;
  lmolecule.lamaj1 = s.lamaj1;
  lmolecule.lamaj2 = s.lamaj2;
  imolecule.mosrc = 1;
}

// "" when the check returns, else the refusal written on the report.
std::string refusal(void (*check)(), const Setting& s) {
  // The check runs in a child process because a refusal ends the process with status 1; the
  // records that apply changes there also stay out of the parent.
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [&] {
        open_report();
        apply(s);
        check();
      },
      dir.path());
  EXPECT_TRUE(r.exited);
  // An accepted setting returns here, before the report is looked at, so text written by a check
  // that returns would go unnoticed.
  if (r.status == 0) return "";
  EXPECT_EQ(r.status, 1);
  std::string rep = tavro_test::read_file(dir.file("vantor.out"));
  EXPECT_EQ(rep.substr(0, 1), "\n") << "a blank record comes first";
  while (!rep.empty() && (rep.back() == '\n' || rep.back() == ' ')) rep.pop_back();
  // Only newlines are cut from the front. Blanks that open a message survive, which is why some
  // expected texts below start with a space, while trailing blanks and newlines are already gone.
  return rep.substr(rep.find_first_not_of('\n'));
}

}  // namespace

// Some rows break several rules at once and so pin down which refusal wins. With N = 8 and
// multiplicities 2 and 4 both states have the wrong parity, and the I-state is named; with 7, 0,
// -1 and one orbital, the multiplicity message comes ahead of the orbital count. In the last two
// rows the larger spin set is (10 + 3 - 1)/2 = 6: too many for nsph = 5, but a fit for nao = 6
// once lsph is false.
TEST(Chkmult, RefusesInTableOrder) {
  struct Case {
    Setting s;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{7, 2, 4, 10, 10}, ""},
      {{8, 2, 4, 10, 10}, "I-STATE: AN EVEN MULTIPLICITY IMPLIES AN ODD NUMBER OF ELECTRONS"},
      {{8, 1, 2, 10, 10}, "II-STATE: AN EVEN MULTIPLICITY IMPLIES AN ODD NUMBER OF ELECTRONS"},
      {{7, 1, 2, 10, 10}, "I-STATE: AN ODD MULTIPLICITY IMPLIES AN EVEN NUMBER OF ELECTRONS"},
      {{8, 1, 3, 10, 10}, ""},
      {{7, 2, 3, 10, 10}, "II-STATE: AN ODD MULTIPLICITY IMPLIES AN EVEN NUMBER OF ELECTRONS"},
      {{7, 2, 2, 3, 3}, "NOT ENOUGH ORBITAL FUNCTIONS"},
      {{7, 0, -1, 1, 1}, "MULTIPLICITY OF THE I-STATE MUST BE > 0"},
      {{7, 2, 0, 10, 10}, "MULTIPLICITY OF THE II-STATE MUST BE > 0"},
      {{2, 5, 1, 10, 10}, "MULTIPLICITY OF THE I-STATE CANNOT BE OBTAINED BY THE GIVEN NUMBER OF ELECTRONS"},
      {{2, 1, 5, 10, 10}, "MULTIPLICITY OF THE II-STATE CANNOT BE OBTAINED BY THE GIVEN NUMBER OF ELECTRONS"},
      // The larger spin set, (N + M - 1)/2, must fit: 2 nao < N alone let
      // nao 4, N 8, triplet through with 5 orbitals of one spin.
      {{8, 3, 1, 4, 4}, "NOT ENOUGH ORBITAL FUNCTIONS"},
      {{8, 1, 3, 4, 4}, "NOT ENOUGH ORBITAL FUNCTIONS"},
      {{8, 1, 1, 4, 4}, ""},
      // Spherical files give nsph MOs, fewer than nao.
      {{10, 3, 1, 6, 5}, "NOT ENOUGH ORBITAL FUNCTIONS"},
      {{10, 3, 1, 6, 5, false}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("N=") + std::to_string(k.s.nelec) + " M=" + std::to_string(k.s.mult1) + "," +
                 std::to_string(k.s.mult2) + " nao=" + std::to_string(k.s.nao));
    EXPECT_EQ(refusal(twostate::chkmult, k.s), k.message);
  }
}

TEST(Errors, RefusesCombinationsThatCannotBeCoupledOrReported) {
  const std::string erroneous =
      " ERRONEOUS COMBINATION OF THE COUPLE OF IDENTIFIER O\n FOR DIRECT OR REVERSE PROCEDURE";
  const std::string unnormalisable = " MATRELEM: NORMALIZATION = 0";
  const std::string factorials = " *** CLEBSCH: INCREASE THE NUMBER OF FACTORIALS ***\n\n    S1 + S2 ABOVE 15 IS NOT SUPPORTED";
  // A null refusal marks a combination that has to be accepted; the pointers refer to the strings
  // above, which outlive the loop.
  struct Case {
    int isdisc;
    bool lamaj1, lamaj2;
    int mult1, mult2;
    const std::string* refusal;
  };
  // The factorial limit is tested from both sides: multiplicities 17 and 17 give S1 + S2 = 8 + 8 =
  // 16 and are refused, 16 and 16 give 7.5 + 7.5 = 15 and pass. Two singlets pass with equal flags
  // for isdisc 0 and 2, but with differing flags isdisc 2 is still refused.
  for (const Case& k : std::vector<Case>{// A spin flip with differing flags has no one-electron route.
                                         {2, true, false, 3, 1, &erroneous},
                                         {2, false, true, 2, 2, &erroneous},
                                         {2, true, false, 1, 1, &erroneous},
                                         {2, false, true, 1, 3, &erroneous},
                                         // Only S1 = S2 > 0 (isdisc 0) and S2 = S1 + 1 (isdisc 2) normalise.
                                         {2, true, true, 3, 1, &unnormalisable},
                                         {2, true, true, 2, 2, &unnormalisable},
                                         {0, true, false, 3, 1, &unnormalisable},
                                         {0, true, true, 1, 3, &unnormalisable},
                                         {1, true, true, 2, 2, &unnormalisable},
                                         {0, true, true, 17, 17, &factorials},
                                         {2, true, true, 1, 1, nullptr},
                                         {0, false, false, 1, 1, nullptr},
                                         {2, true, true, 1, 3, nullptr},
                                         {2, false, false, 2, 4, nullptr},
                                         {0, true, false, 2, 2, nullptr},
                                         {0, false, false, 3, 3, nullptr},
                                         {0, true, true, 16, 16, nullptr}}) {
    SCOPED_TRACE(std::to_string(k.isdisc) + " " + std::to_string(k.lamaj1) + std::to_string(k.lamaj2) + " " +
                 std::to_string(k.mult1) + "," + std::to_string(k.mult2));
    // Four electrons can form neither a doublet nor multiplicity 17, so these rows rely on errors
    // leaving the electron count to chkmult.
    Setting s{4, k.mult1, k.mult2, 10, 10, true, k.isdisc, k.lamaj1, k.lamaj2};
    EXPECT_EQ(refusal(twostate::errors, s), k.refusal ? *k.refusal : "");
  }
}

// Sets 1 and 2 are alpha and beta of state I, 3 and 4 those of state II. For N electrons and
// multiplicity M the larger set holds (N + M - 1)/2 orbitals and the smaller one M - 1 fewer: 8
// electrons in a triplet give 5 and 3. This runs in the test process itself, so the second apply
// also has to clear lamaj2.
TEST(Iniocc, CountsSlotsAndSpatialOccupations) {
  imoleculed.nao = 12;
  // Singlet: both sets N/2, spatial 2.0 only.
  apply({8, 1, 3, 12, 12});
  // Has to come after apply, which has just reset the flag to false.
  lmolecule.lamaj2 = true;
  twostate::iniocc();
  EXPECT_EQ(rmolecule.occone, 1.0);
  EXPECT_EQ(imolecule.nocc(1), 4);
  EXPECT_EQ(imolecule.nocc(2), 4);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(rmolecule.occr(k, 1), k <= 4 ? 2.0 : 0.0);
  // Triplet with lamaj2: the alpha slot takes the larger count.
  EXPECT_EQ(imolecule.nocc(3), 5);
  EXPECT_EQ(imolecule.nocc(4), 3);
  EXPECT_EQ(imolecule.homo(3), 5);
  EXPECT_EQ(imolecule.lumo(4), 4);

  // Triplet without lamaj: alpha slot 3, beta slot 5.
  apply({8, 3, 1, 12, 12});
  twostate::iniocc();
  EXPECT_EQ(imolecule.nocc(1), 3);
  EXPECT_EQ(imolecule.nocc(2), 5);
  EXPECT_EQ(imolecule.homo(1), 3);
  EXPECT_EQ(imolecule.lumo(1), 4);
  // Spatial occupation is the sum of both spin sets: orbitals 1 to 3 lie in both, 4 and 5 only in
  // the larger one, and the total is again 8 electrons.
  const double occr[6] = {2, 2, 2, 1, 1, 0};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(rmolecule.occr(k, 1), occr[k - 1]) << k;
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(rmolecule.occ(k, 1), k <= 3 ? 1.0 : 0.0);
    EXPECT_EQ(rmolecule.occ(k, 2), k <= 5 ? 1.0 : 0.0);
  }
}

TEST(Moocc, RefusesMoreMOsThanTheTablesHold) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [] {
        open_report();
        imoleculed.nao = 5001;
        // There is room for one value only, so the refusal has to come before moocc stores
        // occupations for further orbitals.
        double v[1];
        int lumo = 0, homo = 0;
        twostate::moocc(v, 1, lumo, homo);
      },
      dir.path());
  EXPECT_EQ(r.status, 1);
  // The whole report is compared directly, since this message has no blank record in front, which
  // the refusal helper would insist on.
  EXPECT_EQ(tavro_test::read_file(dir.file("vantor.out")),
            " NUMBER OF MOs EXCEEDED.\n INCREASE THE PARAMETER MXAO IN parameter AND\n RECOMPILE AGAIN\n");
}
