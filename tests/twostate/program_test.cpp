// vantor_twostate end to end on water checkpoints written by psi4: the
// electron counts, the dipoles against the SCF dipoles psi4 printed for the
// same files (psi4_dipoles.txt), the corresponding orbitals, and the
// refusals of the command line and of files that do not fit the run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"

namespace {

constexpr double kDebye = 2.54174780119995;

std::string data(const std::string& name) { return std::string(TAVRO_TEST_DATA_DIR) + "/twostate/" + name; }

void set_up(const tavro_test::TempDir& dir, const std::string& keywords, const std::string& basis) {
  tavro_test::write_file(dir.file("vantor.inp"), keywords +
                                                     "\nO 0.0 0.0 0.1173 1.0\nH 0.0 0.7572 -0.4692 1.0\n"
                                                     "H 0.0 -0.7572 -0.4692 1.0\nEND\n");
  tavro_test::write_file(dir.file("vantor_basis"), tavro_test::read_file(data(basis)));
}

tavro_test::RunResult run(const tavro_test::TempDir& dir, const std::vector<std::string>& args) {
  return tavro_test::run_program(TWOSTATE_PROGRAM, args, dir.path());
}

std::vector<double> numbers_after(const std::string& text, const std::string& head, std::size_t from_end = 0) {
  std::vector<double> v;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, head.size(), head) == 0)
      v.push_back(std::stod(from_end ? line.substr(line.size() - from_end) : line.substr(head.size())));
  return v;
}

struct WaterRun {
  const char* name;
  std::string keywords, basis, file1, file2;
  std::vector<std::string> settings;
  std::vector<int> homo;     // alpha I, beta I, alpha II, beta II
  double dipole1, dipole2;   // psi4's SCF dipole z of each file, e a0
};

void check_run(const WaterRun& k) {
  SCOPED_TRACE(k.name);
  tavro_test::TempDir dir;
  set_up(dir, k.keywords, k.basis);
  std::vector<std::string> args = k.settings;
  args.push_back(data(k.file1));
  args.push_back(data(k.file2));
  const tavro_test::RunResult r = run(dir, args);
  ASSERT_TRUE(r.exited);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string rep = tavro_test::read_file(dir.file("vantor.out"));

  const std::vector<double> counts = numbers_after(rep, " NUMBER OF ELECTRONS =");
  ASSERT_EQ(counts.size(), 8u) << rep;
  for (std::size_t c = 0; c < 8; ++c) EXPECT_NEAR(counts[c], k.homo[c % 4], 1e-7) << "count " << c;
  // Dipole z of state I and II, before and after the transformation (F14.6, Debye).
  const std::vector<double> z = numbers_after(rep, " Z   ", 14);
  ASSERT_EQ(z.size(), 4u) << rep;
  for (std::size_t t = 0; t < 4; ++t) EXPECT_NEAR(z[t], (t % 2 ? k.dipole2 : k.dipole1) * kDebye, 2e-6) << t;
  EXPECT_EQ(numbers_after(rep, " BIORTHOGONALIZATION PERFORMED IN", 16).size(), 2u);
  EXPECT_NE(rep.find(" THE TOTAL CPU TIME IS:"), std::string::npos);
  EXPECT_NE(rep.find("  ALPHA HOMO NO. =" + std::string(4, ' ') + std::to_string(k.homo[2])), std::string::npos);

  // The overlap tables: no off-diagonal residue in the occupied blocks, the
  // diagonal listed up to the larger count.
  const char* tables[2] = {"vantor_alpha.ovl", "vantor_beta.ovl"};
  for (int s = 0; s < 2; ++s) {
    const std::string t = tavro_test::read_file(dir.file(tables[s]));
    EXPECT_EQ(t.find("OFF DIAGONAL"), std::string::npos) << tables[s];
    const std::vector<double> diag = numbers_after(t.substr(t.find("DIAGONAL ELEMENTS")), "  ", 20);
    EXPECT_EQ(int(diag.size()), std::max(k.homo[std::size_t(s)], k.homo[std::size_t(s) + 2])) << tables[s];
    for (double d : diag) {
      EXPECT_GE(d, -1e-12);
      EXPECT_LE(d, 1 + 1e-6);
    }
  }
  EXPECT_NE(tavro_test::read_file(dir.file("vantor_mos.lst")).find("COEFFICIENTS OF CARTESIAN MOs"),
            std::string::npos);
}

}  // namespace

TEST(VantorTwostate, WaterStatesWithThemselves) {
  const std::vector<WaterRun> runs = {
      {"RHF spherical", "ANG RKS SPH GAU DIP", "basis_cc-pvdz", "water_rhf_sph.fchk", "water_rhf_sph.fchk",
       {"--mult1", "1", "--mult2", "1"}, {5, 5, 5, 5}, -0.8094280722, -0.8094280722},
      {"RHF Cartesian", "ANG RKS CAR GAU DIP", "basis_6-31gs", "water_rhf_car.fchk", "water_rhf_car.fchk",
       {"--mult1", "1", "--mult2", "1"}, {5, 5, 5, 5}, -0.8757858702, -0.8757858702},
      // Doublet cation: without --alpha-major the file's alpha orbitals (5)
      // go to the beta slot.
      {"UHF cation", "ANG UKS SPH GAU DIP", "basis_cc-pvdz", "water_uhf_sph.fchk", "water_uhf_sph.fchk",
       {"--charge", "1", "--mult1", "2", "--mult2", "2"}, {4, 5, 4, 5}, -0.8917875749, -0.8917875749},
  };
  for (const WaterRun& k : runs) check_run(k);
}

TEST(VantorTwostate, SingletAndTripletGetCorrespondingOrbitals) {
  // The triplet's alpha set (6) takes the alpha slot: the alpha overlap is
  // decomposed with state II in the leading role, the beta one (5 and 4)
  // with state I.
  check_run({"singlet and triplet", "ANG UKS SPH GAU DIP", "basis_cc-pvdz", "water_uhf_singlet.fchk",
             "water_uhf_triplet.fchk", {"--mult1", "1", "--mult2", "3", "--alpha-major2"}, {5, 5, 6, 4},
             -0.8094280722, 0.1946660334});
}

TEST(VantorTwostate, RefusesBadCommandLinesBeforeAnyFile) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--mult1", "1", "a.fchk", "b.fchk"},
      {"--mult1", "one", "--mult2", "1", "a.fchk", "b.fchk"},
      {"--mult1", "1", "--mult2", "1", "--isdisc", "1", "a.fchk", "b.fchk"},
      {"--mult1", "1", "--mult2", "1", "a.fchk"},
      {"--mult1", "1", "--mult2", "1", "--colour", "a.fchk", "b.fchk"},
      {"--mult1", "1", "--mult2"},
  };
  for (const auto& args : bad) {
    tavro_test::TempDir dir;
    const tavro_test::RunResult r = run(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("vantor_twostate: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage: vantor_twostate"), std::string::npos);
    EXPECT_FALSE(tavro_test::file_exists(dir.file("vantor.out")));
  }
}

TEST(VantorTwostate, RefusesStatesAndFilesThatDoNotFit) {
  struct Case {
    const char* name;
    std::string keywords;
    std::vector<std::string> args;
    std::string message;
  };
  const std::string rhf = data("water_rhf_sph.fchk");
  const std::vector<Case> cases = {
      {"restricted file under UKS", "ANG UKS SPH GAU", {"--mult1", "1", "--mult2", "1", rhf, rhf},
       "GAUSSIAN: " + rhf + " HOLDS NO \"Beta MO coefficients\" BLOCK"},
      {"even multiplicity, even electrons", "ANG RKS SPH GAU", {"--mult1", "2", "--mult2", "1", rhf, rhf},
       "I-STATE: AN EVEN MULTIPLICITY IMPLIES AN ODD NUMBER OF ELECTRONS"},
      {"Cartesian reading of a spherical file", "ANG RKS CAR GAU", {"--mult1", "1", "--mult2", "1", rhf, rhf},
       "GAUSSIAN: " + rhf + ", LINE 69: N=576, THE BASIS NEEDS 625 (25 CARTESIAN AOs SQUARED)"},
      {"missing file", "ANG RKS SPH GAU", {"--mult1", "1", "--mult2", "1", rhf, "absent.fchk"},
       "THE MO FILE OF THE SECOND STATE CANNOT BE OPENED: absent.fchk"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tavro_test::TempDir dir;
    set_up(dir, k.keywords, "basis_cc-pvdz");
    const tavro_test::RunResult r = run(dir, k.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    EXPECT_NE(tavro_test::read_file(dir.file("vantor.out")).find(k.message), std::string::npos);
    EXPECT_FALSE(tavro_test::file_exists(dir.file("ioso.scr")));
  }
}
