// The pieces of the determinant coupling on hand-made overlap records:
// overlap factors without a threshold, PMAT cofactors with one, the
// same-spin warning and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/one_electron_coupling.h"
#include "twostate_fixture.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"

using twostate::MoMatrix;
using namespace twostate_test;

namespace {

// Matches the four entries set_up passes to set_basis. It fixes the 4 x 4 size of the matrix
// records and the length of the orbital columns.
constexpr int kN = 4;
constexpr double kFsc = 0.007297352568, kHartcm = 219474.6;

// Antisymmetric with a zero diagonal, so exchanging bra and ket changes the sign of an element:
// for c = 1, (2,1) is 1 * (1 + 1) = 2 and (1,2) is -2.
MoMatrix h_matrix(int c) {
  return matrix_of(kN, kN, kN, [c](int i, int j) { return double(i - j) * (c + 0.5 * i * j); });
}

// The columns are not orthonormal and need not agree with records 5 and 6: the expected values
// take their overlap factors from the records alone.
MoMatrix mos(int seed) {
  return matrix_of(kN, kN, kN, [seed](int i, int j) { return std::cos(0.8 * i * seed + 1.7 * j) + 0.1 * seed; });
}

// Report, overlap diagonals (records 5 and 6) and spin-orbit matrices.
void set_up(const std::vector<double>& sa, const std::vector<double>& sb) {
  set_basis({0, 0, 0, 0});
  open_report();
  vantor::rmolecule.fsc = kFsc;
  vantor::rmolecule.hartcm = kHartcm;
  // Turns the two-electron part on for every caller; a test that wants it off has to clear the
  // flag after set_up.
  vantor::lmolecule.ltwo = true;
  MoMatrix a(kN), b(kN);
  // Entry k goes to diagonal element (k + 1, k + 1), since MoMatrix counts from 1. A list shorter
  // than kN leaves the remaining diagonal elements zero.
  for (std::size_t k = 0; k < sa.size(); ++k) a(int(k) + 1, int(k) + 1) = sa[k];
  for (std::size_t k = 0; k < sb.size(); ++k) b(int(k) + 1, int(k) + 1) = sb[k];
  vantor::ioscr(a.data(), kN * kN, "WRITE", "ZERO", 5);
  vantor::ioscr(b.data(), kN * kN, "WRITE", "ZERO", 6);
  for (int c = 1; c <= 3; ++c) {
    MoMatrix h = h_matrix(c);
    vantor::ioscr(h.data(), kN * kN, "WRITE", "ZERO", c);
  }
}

// Plain double sum over bra, matrix and ket, with no overlap factor or unit conversion; the
// callers multiply those in.
double element(const double* bra, const MoMatrix& h, const double* ket) {
  double s = 0;
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j) s += bra[i - 1] * h(i, j) * ket[j - 1];
  return s;
}

}  // namespace

// Both routines read the same overlap records but treat a tiny overlap differently: discone
// multiplies 1.0e-10 in, while bldpfs2 takes it as zero.
TEST(DeterminantCoupling, SpinFlipFactorsAndCofactors) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [] {
        // X = beta: the beta pairs (record 6) are shared over nx1 = 2, one
        // of them at the threshold; the alpha pair (record 5) over ny2 = 1.
        set_up({0.8, 0.3}, {0.9, 1.0e-10});
        const MoMatrix x1 = mos(1), y1 = mos(2), x2 = mos(3), y2 = mos(4);
        twostate::discone(x2.column(3), y1.column(2), 2, 1, kN, twostate::Spin::beta);
        for (int c = 1; c <= 3; ++c) {
          // The y1 column is the bra and the x2 column the ket. Beta gives 0.9 * 1.0e-10 = 0.9e-10
          // and alpha gives 0.8; the second alpha overlap, 0.3, stays out because only one Y pair
          // is shared.
          const double expect = kFsc * kFsc / 2 * element(y1.column(2), h_matrix(c), x2.column(3)) * 0.9e-10 * 0.8;
          // The parent sees only the exit status, so the code tells the failure: 11 to 13 for the
          // atomic-unit components, 21 to 23 for the cm-1 ones.
          if (std::fabs(vantor::rmoleculed.soc1au(c) - expect) > 1e-15 * std::fabs(expect) + 1e-300) std::exit(10 + c);
          if (std::fabs(vantor::rmoleculed.soc1cm(c) - kHartcm * expect) > 1e-12 * std::fabs(kHartcm * expect))
            std::exit(20 + c);
        }
        twostate::bldpfs2(x1, y1, x2, y2, 2, 2, 3, 1, kN, twostate::Spin::beta);
        // The threshold makes the beta product 0: deta is the alpha one.
        if (vantor::rmoleculed.deta != 0.8 || vantor::rmoleculed.detb != 0.0) std::exit(30);
        MoMatrix p1(kN), p2(kN);
        std::vector<double> u(kN), w(kN);
        // Records 1 and 2 hold the X and Y densities, 3 and 4 the two unpaired orbitals, which
        // must come back bit for bit.
        vantor::ioscr(p1.data(), kN * kN, "READ", "PMAT", 1);
        vantor::ioscr(p2.data(), kN * kN, "READ", "PMAT", 2);
        vantor::ioscr(u.data(), kN, "READ", "PMAT", 3);
        vantor::ioscr(w.data(), kN, "READ", "PMAT", 4);
        // Each shared pair is weighted by the overlaps of the others. Pair 1 would get pair 2's
        // overlap, taken as zero, and drops out; pair 2 gets 0.9 * 0.8 = 0.72.
        for (int i = 1; i <= kN; ++i) {
          if (u[std::size_t(i - 1)] != y1(i, 2) || w[std::size_t(i - 1)] != x2(i, 3)) std::exit(31);
          for (int j = 1; j <= kN; ++j) {
            // Only the pair at the threshold keeps its term (cofactor 0.9),
            // times the alpha product 0.8; the Y density is scaled by 0.
            if (std::fabs(p1(i, j) - 0.9 * 0.8 * x1(i, 2) * x2(j, 2)) > 1e-14) std::exit(32);
            if (p2(i, j) != 0.0) std::exit(33);
          }
        }
      },
      dir.path());
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(DeterminantCoupling, SameSpinWarningAndStops) {
  struct Case {
    double last;
    bool warned;
  };
  // The limit itself does not warn, twice the limit does, and the negative value shows that the
  // magnitude is compared.
  for (const Case& k : {Case{1.0e-10, false}, Case{2.0e-10, true}, Case{-3.0e-9, true}}) {
    tavro_test::TempDir dir;
    const auto r = tavro_test::run_in_child(
        [&] {
          set_up({0.5, k.last}, {0.7});
          const MoMatrix a1 = mos(1), a2 = mos(2);
          twostate::disczero(a1.column(2), a2.column(2), 2, 1, kN);
          // The last alpha overlap is left out of the product, so the coupling is the same for all
          // three cases, warned or not.
          const double expect = kFsc * kFsc / 2 * element(a1.column(2), h_matrix(3), a2.column(2)) * 0.5 * 0.7;
          if (std::fabs(vantor::rmoleculed.soc1au(3) - expect) > 1e-15 * std::fabs(expect)) std::exit(10);
          recio::close_all();
        },
        dir.path());
    EXPECT_EQ(r.status, 0) << k.last;
    const std::string rep = tavro_test::read_file(dir.file("vantor.out"));
    EXPECT_EQ(rep.find(" *** WARNING IN DISCZERO: ABS(SA(NOA,NOA)) > 1.0E-10 ***") != std::string::npos, k.warned)
        << k.last;
    // One case is enough to pin the exact box, including the orbital number 2 and the number
    // format.
    if (k.last == 2.0e-10) {
      EXPECT_NE(rep.find("\n " + std::string(55, '*') + "\n *** WARNING IN DISCZERO: ABS(SA(NOA,NOA)) > 1.0E-10 ***\n"
                         " ***             2           2.00000000E-10          ***\n " +
                         std::string(55, '*') + "\n"),
                std::string::npos)
          << rep;
    }
  }

  // A plain function pointer suffices because the lambdas capture nothing; each builds its own
  // orbitals.
  struct Stop {
    const char* name;
    void (*run)();
    const char* message;
  };
  // The first entry passes null columns, so the count must be checked before they are read.
  const Stop stops[] = {
      {"one alpha electron", [] { twostate::disczero(nullptr, nullptr, 0, 1, kN); }, "DISCZERO: NOA-1 <= 0"},
      {"counts differ",
       [] {
         const MoMatrix m = mos(1);
         twostate::bldpfs0(m, m, m, m, 2, 3, 1, kN);
       },
       "BLDPFS0: HOMOAF NE HOMOAS"},
      {"no shared beta pair",
       [] {
         const MoMatrix m = mos(1);
         twostate::bldpfs0(m, m, m, m, 2, 2, 0, kN);
       },
       "BLDPFS: HOMOB LE ZERO"},
      {"no shared X pair",
       [] {
         const MoMatrix m = mos(1);
         twostate::bldpfs2(m, m, m, m, 0, 1, 1, 0, kN, twostate::Spin::alpha);
       },
       "BLDPFS2: HOMOA1 LE ZERO"},
  };
  for (const Stop& s : stops) {
    tavro_test::TempDir dir;
    const auto r = tavro_test::run_in_child(
        [&] {
          set_up({0.5, 0.4}, {0.7});
          s.run();
        },
        dir.path());
    EXPECT_TRUE(r.exited) << s.name;
    // A deliberate stop exits with 1; the message check below then makes sure it was the intended
    // one.
    EXPECT_EQ(r.status, 1) << s.name;
    EXPECT_NE(r.err.find(s.message), std::string::npos) << s.name << ": " << r.err;
  }
}

TEST(DeterminantCoupling, WithoutTheTwoElectronPartNoPmatRecord) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [] {
        set_up({0.5, 0.4}, {0.7});
        // Has to follow set_up, which switches the flag on.
        vantor::lmolecule.ltwo = false;
        // No product of the overlaps above gives 7.0, so an overwritten determinant would show.
        vantor::rmoleculed.deta = vantor::rmoleculed.detb = 7.0;
        const MoMatrix m = mos(1);
        twostate::bldpfs0(m, m, m, m, 2, 2, 1, kN);
        twostate::bldpfs2(m, m, m, m, 1, 1, 2, 0, kN, twostate::Spin::alpha);
        if (vantor::rmoleculed.deta != 7.0 || vantor::rmoleculed.detb != 7.0) std::exit(3);
        recio::close_all();
      },
      dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(tavro_test::file_exists(dir.file("iopm.scr")));
}
