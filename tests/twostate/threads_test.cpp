// The program on OpenMP's team: the singlet-triplet coupling of water (both
// the one- and the two-electron part) gives the same bytes in every file
// and every number of the report for any team, and starts no thread with
// OMP_NUM_THREADS=1 or an affinity mask of one CPU (nor does BLAS: a team
// of four starts three threads in all).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor_fixture.h"

namespace {

std::string data(const std::string& name) { return std::string(TAVRO_TEST_DATA_DIR) + "/twostate/" + name; }

vantor_test::Inputs inputs() {
  return {{"vantor.inp",
           "ANG UKS SPH GAU DIP\nO 0.0 0.0 0.1173 1.0\nH 0.0 0.7572 -0.4692 1.0\nH 0.0 -0.7572 -0.4692 1.0\nEND\n"},
          {"vantor_basis", tavro_test::read_file(data("basis_cc-pvdz"))}};
}

std::vector<std::string> arguments() {
  return {"--mult1", "1", "--mult2", "3", "--alpha-major1", "--alpha-major2", "--isdisc", "2",
          data("water_uhf_singlet.fchk"), data("water_uhf_triplet.fchk")};
}

}  // namespace

TEST(TwostateThreads, SameBytesOnOneTwoAndEightThreads) {
  vantor_test::expect_same_outputs_on_one_two_and_eight_threads(
      TWOSTATE_PROGRAM, arguments(), inputs(),
      {"soint", "vantor_overlap.dat", "vantor_dipole.dat", "vantor_alpha.ovl", "vantor_beta.ovl", "vantor_mos.lst",
       "vantor.out"});
}

TEST(TwostateThreads, NoThreadOnATeamOfOne) {
  vantor_test::expect_no_thread_on_a_team_of_one(TWOSTATE_PROGRAM, arguments(), inputs());
}
