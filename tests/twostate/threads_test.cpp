// The program on OpenMP's team: the singlet-triplet coupling of water (both
// the one- and the two-electron part) gives the same bytes in every file
// and every number of the report for any team, and starts no thread with
// OMP_NUM_THREADS=1 or an affinity mask of one CPU (nor does BLAS: a team
// of four starts three threads in all). Above the BLAS's threshold for
// threaded products, a team the runtime limits or adjusts gives the default
// team's bytes too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "program_inputs.h"
#include "temp_dir.h"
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

// The ring of the program benchmark (68 Cartesian AOs), its one-electron
// part: the orbitals' products run on the BLAS's threads. Each run in a
// fresh folder, under an alarm that ends a run that hangs (the BLAS's
// threads would wait for ever for team members the runtime never started).
TEST(TwostateThreads, LimitedAndDynamicTeamsAboveTheBlasThreshold) {
  using Settings = std::vector<std::pair<const char*, const char*>>;
  const std::vector<std::string> outputs = {"soint", "vantor_overlap.dat", "vantor_mos.lst", "vantor_alpha.ovl",
                                            "vantor_beta.ovl"};
  const auto run = [&](const Settings& settings) {
    tavro_test::TempDir dir;
    const std::vector<std::string> args = vantor_programs_bench::write_two_electron_case(dir.path());
    std::string input = tavro_test::read_file(dir.file("vantor.inp"));
    input.insert(input.find('\n'), " ONE");
    tavro_test::write_file(dir.file("vantor.inp"), input);
    const tavro_test::RunResult r = tavro_test::run_program_with_setup(TWOSTATE_PROGRAM, args, dir.path(), [&] {
      for (const auto& [name, value] : settings) ::setenv(name, value, 1);
      ::alarm(120);
    });
    EXPECT_TRUE(r.exited && r.status == 0) << "signal " << r.signal << ": " << r.err;
    std::vector<std::string> texts;
    for (const std::string& name : outputs) texts.push_back(tavro_test::read_file(dir.file(name)));
    return texts;
  };
  const std::vector<std::string> team = run({});
  for (const std::string& text : team) ASSERT_FALSE(text.empty());
  const Settings cases[] = {{{"OMP_THREAD_LIMIT", "2"}},
                            {{"OMP_DYNAMIC", "true"}},
                            {{"OMP_DYNAMIC", "true"}, {"OMP_THREAD_LIMIT", "3"}, {"OMP_NUM_THREADS", "5"}}};
  for (const Settings& settings : cases) {
    std::string name;
    for (const auto& [variable, value] : settings) name += std::string(variable) + "=" + value + " ";
    SCOPED_TRACE(name);
    const std::vector<std::string> texts = run(settings);
    for (std::size_t f = 0; f < outputs.size(); ++f) EXPECT_TRUE(texts[f] == team[f]) << outputs[f] << " differs";
  }
}
