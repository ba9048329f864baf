// Water checkpoints written by psi4, run through the two-state entry with
// AO integrals from libint2: electron counts, dipoles against the SCF
// dipoles psi4 printed, and corresponding orbitals of a state with itself.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "libint_reference.h"
#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/bldsoc.h"
#include "twostate/checks.h"
#include "twostate/units.h"
#include "vantor/basis_tables.h"
#include "vantor/fileio.h"
#include "vantor/initialize.h"
#include "vantor/ioscr.h"
#include "vantor/labels.h"
#include "vantor/math_tables.h"
#include "vantor/normalisation.h"
#include "vantor/readbas.h"
#include "vantor/readinp.h"
#include "vantor/records.h"

namespace {

struct WaterCase {
  const char* fchk;
  const char* basis;
  const char* keywords;
  int charge, mult;
  std::vector<int> homo;  // alpha I, beta I, alpha II, beta II
  double dipole_z;        // psi4's SCF dipole, e a0 (psi4_dipoles.txt)
};

std::string data(const std::string& name) { return std::string(TAVRO_TEST_DATA_DIR) + "/twostate/" + name; }

std::vector<double> numbers_after(const std::string& text, const std::string& head) {
  std::vector<double> v;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, head.size(), head) == 0) v.push_back(std::stod(line.substr(head.size())));
  return v;
}

// The total of the Z row of each moment table (the last field).
std::vector<double> z_totals(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 5, " Z   ") == 0) v.push_back(std::stod(line.substr(line.size() - 14)));
  return v;
}

void run_water(const WaterCase& k) {
  SCOPED_TRACE(k.fchk);
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  tavro_test::write_file("vantor.inp", std::string(k.keywords) +
                                           "\nO 0.0 0.0 0.1173 1.0\nH 0.0 0.7572 -0.4692 1.0\n"
                                           "H 0.0 -0.7572 -0.4692 1.0\nEND\n");
  tavro_test::write_file("vantor_basis", tavro_test::read_file(data(k.basis)));
  const std::string mos = tavro_test::read_file(data(k.fchk));
  ASSERT_FALSE(mos.empty());
  tavro_test::write_file("state1.fchk", mos);
  tavro_test::write_file("state2.fchk", mos);

  using namespace vantor;
  fileio("OPEN PERMANENT FILES");
  initialize();
  imolecule.icharge = k.charge;
  imolecule.mult1 = imolecule.mult2 = k.mult;
  pointer();
  readinp();
  fileio("OPEN MOS PERMANENT FILES");
  readbas();
  shellop();
  finnel();
  sdist();
  mathcon();
  transc();
  genop();
  twostate_test::ReferenceIntegrals ref = twostate_test::libint_reference();
  norgtf();
  norsto();
  orbsym();
  momesym();
  const int n = imoleculed.nao;
  ioscr(ref.s.data(), n * n, "WRITE", "ZERO", 4);
  ioscr(ref.x.data(), n * n, "WRITE", "MOME", 2);
  ioscr(ref.y.data(), n * n, "WRITE", "MOME", 3);
  ioscr(ref.z.data(), n * n, "WRITE", "MOME", 4);

  recio::open(4, "state1.fchk", recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(5, "state2.fchk", recio::OpenSpec::text(recio::OpenStatus::Old));
  for (int u : {7, 9, 10}) recio::open(u, "unit" + std::to_string(u), recio::OpenSpec::text(recio::OpenStatus::Replace));
  twostate::chkmult();
  twostate::errors();
  twostate::bldsoc();
  fileio("CLOSE ALL FILES");
  recio::close_all();

  const std::string rep = tavro_test::read_file("vantor.out");
  const std::vector<double> counts = numbers_after(rep, " NUMBER OF ELECTRONS =");
  ASSERT_EQ(counts.size(), 8u) << rep;
  for (std::size_t c = 0; c < 8; ++c) EXPECT_NEAR(counts[c], k.homo[c % 4], 1e-7) << "count " << c;
  // Moments before and after the transformation, state I and state II:
  // all the dipole of the same state, in Debye (F14.6).
  const std::vector<double> z = z_totals(rep);
  ASSERT_EQ(z.size(), 4u) << rep;
  for (double v : z) EXPECT_NEAR(v, k.dipole_z * rmolecule.debye, 2e-6);
  EXPECT_NE(rep.find(" ORTSVDLAP: DGESVD SUCCESSFULL EXIT:    0"), std::string::npos);
  EXPECT_NE(rep.find(" THE TOTAL CPU TIME IS:"), std::string::npos);
  // A state with itself: its corresponding orbitals overlap by one.
  for (const char* table : {"unit9", "unit10"}) {
    const std::string t = tavro_test::read_file(table);
    EXPECT_EQ(t.find("OFF DIAGONAL"), std::string::npos);
    const auto diag = t.substr(t.find("DIAGONAL ELEMENTS"));
    std::istringstream in(diag);
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
      if (line.size() > 20) {
        // The file gives 8 digits: the MOs are orthonormal to about 1e-7.
        EXPECT_NEAR(std::stod(line.substr(line.size() - 20)), 1.0, 1e-6) << line;
        ++rows;
      }
    EXPECT_GT(rows, 0);
  }
}

}  // namespace

TEST(Psi4Water, RestrictedSpherical) {
  run_water({"water_rhf_sph.fchk", "basis_cc-pvdz", "ANG RKS SPH GAU DIP", 0, 1, {5, 5, 5, 5}, -0.8094280722});
}

TEST(Psi4Water, RestrictedCartesian) {
  run_water({"water_rhf_car.fchk", "basis_6-31gs", "ANG RKS CAR GAU DIP", 0, 1, {5, 5, 5, 5}, -0.8757858702});
}

TEST(Psi4Water, UnrestrictedCation) {
  // Doublet: the set that takes the file's alpha orbitals gets 5 electrons;
  // without lamaj that is the beta slot.
  run_water({"water_uhf_sph.fchk", "basis_cc-pvdz", "ANG UKS SPH GAU DIP", 1, 2, {4, 5, 4, 5}, -0.8917875749});
}
