// A doublet pair on one atom differing by px -> py, from the input and
// basis files through the integral steps to the report, against the
// one-centre closed form of the spin-orbit integral.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/biorthogonal.h"
#include "twostate/coupling_case.h"
#include "twostate/coupling_report.h"
#include "twostate/occupations.h"
#include "vantor/basis_tables.h"
#include "vantor/boys.h"
#include "vantor/fileio.h"
#include "vantor/initialize.h"
#include "vantor/ioscr.h"
#include "vantor/keywords.h"
#include "vantor/labels.h"
#include "vantor/math_tables.h"
#include "vantor/normalisation.h"
#include "vantor/overlap_integrals.h"
#include "vantor/readbas.h"
#include "vantor/readinp.h"
#include "vantor/main_sequence.h"
#include "vantor/records.h"
#include "vantor/spin_orbit_integrals.h"
#include "vantor/writout.h"

using twostate::MoMatrix;

TEST(ClosedForm, OneCentreDoubletPair) {
  const double a = 0.8, q = 4.0;  // O with factor 0.5
  // This is q times the mean of 1/r^3 over a normalised p Gaussian of exponent a; the z angular
  // momentum between px and py contributes a factor of magnitude 1. The charge is 8 * 0.5 = 4, and
  // h comes to about 6.09.
  const double h = q * std::pow(2.0, 3.5) * std::pow(a, 1.5) / (3 * std::sqrt(M_PI));
  const double fsc = 0.007297352568, hartcm = 219474.6;
  tavro_test::TempDir dir;
  tavro_test::write_file(dir.file("vantor.inp"), "BOHR CAR RKS ONE\nO 0.0 0.0 0.0 0.5\nEND\n");
  tavro_test::write_file(dir.file("vantor_basis"), "O     0\nS   1   1.00\n      1.3000000              1.0000000\n"
                                                   "P   1   1.00\n      0.8000000              1.0000000\n****\n");
  const auto r = tavro_test::run_in_child(
      [] {
        using namespace vantor;
        fileio("OPEN PERMANENT FILES");
        initialize();
        // Oxygen's 8 electrons less 5 leave 3. As doublets with both lamaj flags set, each state
        // has two alpha orbitals and one beta orbital.
        imolecule.icharge = 5;  // three electrons
        imolecule.mult1 = imolecule.mult2 = 2;
        lmolecule.lamaj1 = lmolecule.lamaj2 = true;
        imolecule.isdisc = 0;
        pointer();
        readinp();
        fileio("OPEN MOS PERMANENT FILES");
        readbas();
        derive_basis_tables();
        normalise_basis();
        socone();
        bldover();
        const int n = imoleculed.nao;
        // One s and one p shell give 4 AOs, and the element indices below depend on that; the
        // separate status tells this failure from a refusal.
        if (n != 4) std::exit(3);
        // MOs s, px (state I) and s, py (state II) over the AOs s, x, y, z.
        MoMatrix c1(n), c2(n);
        c1(1, 1) = c2(1, 1) = 1;
        c1(2, 2) = c2(3, 2) = 1;
        c1(3, 3) = c2(2, 3) = 1;
        c1(4, 4) = c2(4, 4) = 1;
        MoMatrix hz(n);
        ioscr(hz.data(), n * n, "READ", "ZERO", 3);
        std::printf("HZ %.15g\n", hz(2, 3));
        twostate::iniocc();
        twostate::reset_determinant_sign();
        MoMatrix ca1 = c1, cb1 = c1, ca2 = c2, cb2 = c2;
        // The alpha sets of the two states are paired first, then the beta sets, each with its own
        // occupied counts. The determinant sign is reset before both calls and applied only after
        // the coupling.
        twostate::overfs(ca1, ca2, imolecule.homo(1), imolecule.homo(3), n, 5);
        twostate::overfs(cb1, cb2, imolecule.homo(2), imolecule.homo(4), n, 6);
        twostate::couple_determinants(ca1, cb1, ca2, cb2);
        twostate::apply_determinant_sign();
        twostate::xyzcomp();
        std::printf("Z %.15g %.15g\n", rmoleculed.soc1au(3), rmoleculed.soc1cm(3));
        std::printf("XY %.15g %.15g\n", rmoleculed.soc1cm(1), rmoleculed.soc1cm(2));
        recio::close_all();
      },
      dir.path());
  ASSERT_TRUE(r.exited);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // Parsing starts at the first HZ label, so anything the program steps print earlier is skipped;
  // tag swallows the labels.
  std::istringstream out(r.out.substr(r.out.find("HZ ")));
  std::string tag;
  double hz, zau, zcm, x, y;
  out >> tag >> hz >> tag >> zau >> zcm >> tag >> x >> y;
  // Magnitudes are compared because the sign depends on orbital order and phase. The coupling is
  // fsc^2/2 times h times the spin projection 1/2, hence fsc^2/4 * h, about 17.79 in wavenumbers.
  EXPECT_NEAR(std::fabs(hz), h, 1e-10 * h);
  EXPECT_NEAR(std::fabs(zau), fsc * fsc / 4 * h, 1e-10 * zau);
  EXPECT_NEAR(std::fabs(zcm), hartcm * fsc * fsc / 4 * h, 1e-9 * std::fabs(zcm));
  // Only the z component of angular momentum connects px with py, so x and y have to vanish.
  EXPECT_NEAR(x, 0.0, 1e-12);
  EXPECT_NEAR(y, 0.0, 1e-12);
  // The printed equal-MS rows carry the z component, the others nothing.
  const std::string rep = tavro_test::read_file(dir.file("vantor.out"));
  std::ostringstream z;
  z.precision(4);
  // The search text is the magnitude to four decimals, so it matches whether or not the report
  // prints a minus sign before it.
  z << std::fixed << std::fabs(zcm);
  EXPECT_NE(rep.find(z.str()), std::string::npos) << z.str() << "\n" << rep;
  EXPECT_NE(rep.find("     0.50     -0.50         0.0000      0.0000"), std::string::npos) << rep;
}
