// Helpers for the Vantor tests: a run directory holding the two input
// files, the program run in it, and in-process units for the steps that
// read the input or basis file and write the report.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"

namespace vantor_test {

// One s shell for carbon and one for hydrogen.
inline constexpr const char* kBasisCH =
    "C 0\n"
    "S 1 1.0\n"
    " 1.0 1.0\n"
    "****\n"
    "H 0\n"
    "S 1 1.0\n"
    " 0.5 1.0\n"
    "****\n";

// A fresh directory with "vantor.inp" and "vantor_basis" holding the texts
// given (nothing written for a null pointer).
class RunDir {
 public:
  RunDir(const char* input, const char* basis);
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  // Runs the program here.
  tavro_test::RunResult run() const;
  // The report with the date lines replaced by "<date>".
  std::string report() const;

 private:
  tavro_test::TempDir dir_;
};

// Connects units 1 (input), 2 (basis) and 3 (report) to files of a
// temporary directory for a test that calls the steps directly, and sets
// the records to their start-up values; disconnects on destruction.
class InProcess {
 public:
  InProcess(const std::string& input, const std::string& basis = "");
  ~InProcess();
  std::string report() const;
  const std::string& path() const { return dir_.path(); }

 private:
  tavro_test::TempDir dir_;
};

// Masks the date lines (" *** dd Mon yyyy - hh:mm:ss ***") of a report.
std::string mask_dates(const std::string& report);

// Masks the dates and the CPU seconds of the timing lines ("... IN
// 0.000466 SEC.", "THE TOTAL CPU TIME IS: 0.174817 SEC.") as "<seconds>":
// every other number of the report stays.
std::string mask_timings(const std::string& report);

// Runs `program` with `args` in fresh directories holding `inputs` (name,
// text) with OMP_NUM_THREADS=1, 2 and 8, each run to end with status 0,
// and expects the same bytes in each of the files `outputs` ("vantor.out"
// with its timings masked).
using Inputs = std::vector<std::pair<std::string, std::string>>;
void expect_same_outputs_on_one_two_and_eight_threads(const std::string& program, const std::vector<std::string>& args,
                                                      const Inputs& inputs, const std::vector<std::string>& outputs);

// Expects `program` run as above to start no thread with OMP_NUM_THREADS=1
// nor with an affinity mask of one CPU, and three with OMP_NUM_THREADS=4
// (which shows that the count sees threads at all). Skips where ptrace is
// not allowed.
void expect_no_thread_on_a_team_of_one(const std::string& program, const std::vector<std::string>& args,
                                       const Inputs& inputs);

// The text of a file under tests/data/vantor.
std::string data_file(const std::string& name);

// A stretch of lines of a report, from the first line equal to `first`.
std::string lines_from(const std::string& report, const std::string& first, int count);

}  // namespace vantor_test
