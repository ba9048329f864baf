/*
 * Runs the program under test in temporary directories, or connects its units to files there so
 * that single steps can be called in process, and hands back reports that can be compared as text.
 * Dates, and CPU seconds where runs are compared, are masked because they change from run to run.
 * The thread checks build on the same pieces: they write the inputs, set OMP_NUM_THREADS for the
 * child, run it, then compare its files or count its thread starts.
 */
#include "vantor_fixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "scoped_env.h"
#include "thread_starts.h"

#include "recio/recio.h"
#include "vantor/basis_tables.h"
#include "vantor/initialize.h"
#include "vantor/math_tables.h"

namespace vantor_test {

RunDir::RunDir(const char* input, const char* basis) {
  if (input) tavro_test::write_file(dir_.file("vantor.inp"), input);
  if (basis) tavro_test::write_file(dir_.file("vantor_basis"), basis);
}

tavro_test::RunResult RunDir::run() const { return tavro_test::run_program(VANTOR_PROGRAM, {}, dir_.path()); }

std::string RunDir::report() const { return mask_dates(tavro_test::read_file(dir_.file("vantor.out"))); }

InProcess::InProcess(const std::string& input, const std::string& basis) {
  tavro_test::write_file(dir_.file("vantor.inp"), input);
  tavro_test::write_file(dir_.file("vantor_basis"), basis);
  // Old needs an existing file, so both inputs are written first; an empty basis text still leaves
  // a file for unit 2.
  recio::open(1, dir_.file("vantor.inp"), recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(2, dir_.file("vantor_basis"), recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(3, dir_.file("vantor.out"), recio::OpenSpec::text(recio::OpenStatus::Replace));
  vantor::initialize();
  vantor::pointer();
  vantor::mathcon();
}

// Unit numbers are shared by the whole process, so they are released for the next test; this body
// runs before dir_ is destroyed.
InProcess::~InProcess() {
  for (int unit : {1, 2, 3}) recio::close(unit);
}

std::string InProcess::report() const {
  // The file is read back by name while unit 3 is still open, so buffered lines must reach it
  // first.
  recio::flush(3);
  return mask_dates(tavro_test::read_file(dir_.file("vantor.out")));
}

std::string mask_dates(const std::string& report) {
  // The three places after the stars are a blank and a two-place day, as in "  5"; the five after
  // the month are a blank and the year.
  static const std::regex date(R"(^ \*\*\*[ 0-9]{3} [A-Z][a-z]{2}[ 0-9]{5} - \d\d:\d\d:\d\d \*\*\*$)");
  std::istringstream in(report);
  std::string out, line;
  while (std::getline(in, line)) out += (std::regex_match(line, date) ? std::string("<date>") : line) + "\n";
  return out;
}

std::string mask_timings(const std::string& report) {
  static const std::regex seconds(R"([0-9]+\.[0-9]+ SEC\.)");
  return std::regex_replace(mask_dates(report), seconds, "<seconds> SEC.");
}

namespace {

void write_inputs(const tavro_test::TempDir& dir, const Inputs& inputs) {
  for (const auto& [name, text] : inputs) tavro_test::write_file(dir.file(name), text);
}

std::vector<std::string> outputs_on_threads(const std::string& program, const std::vector<std::string>& args,
                                            const Inputs& inputs, const std::vector<std::string>& outputs,
                                            int threads) {
  tavro_test::TempDir dir;
  write_inputs(dir, inputs);
  tavro_test::ScopedEnv team("OMP_NUM_THREADS", std::to_string(threads));
  const tavro_test::RunResult r = tavro_test::run_program(program, args, dir.path());
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(r.exited && r.status == 0) << threads << " threads: " << r.err;
  std::vector<std::string> texts;
  for (const std::string& name : outputs) {
    const std::string text = tavro_test::read_file(dir.file(name));
    // Two empty files would compare equal and hide a run that wrote nothing.
    EXPECT_FALSE(text.empty()) << name;
    texts.push_back(name == "vantor.out" ? mask_timings(text) : text);
  }
  return texts;
}

}  // namespace

void expect_same_outputs_on_one_two_and_eight_threads(const std::string& program, const std::vector<std::string>& args,
                                                      const Inputs& inputs, const std::vector<std::string>& outputs) {
  // The run on one thread is the reference for both larger teams.
  const auto one = outputs_on_threads(program, args, inputs, outputs, 1);
  for (int threads : {2, 8}) {
    const auto many = outputs_on_threads(program, args, inputs, outputs, threads);
    for (std::size_t f = 0; f < outputs.size(); ++f)
      EXPECT_TRUE(many[f] == one[f]) << outputs[f] << " differs on " << threads << " threads";
  }
}

void expect_no_thread_on_a_team_of_one(const std::string& program, const std::vector<std::string>& args,
                                       const Inputs& inputs) {
  tavro_test::TempDir dir;
  write_inputs(dir, inputs);
  struct Case {
    const char* name;
    const char* omp_num_threads;  // null: unset
    bool first_cpu_only;
    // Threads started besides the initial one, which is itself a member of the team: a team of 4
    // starts 3.
    int threads;
  } cases[] = {
      {"OMP_NUM_THREADS=1", "1", false, 0},
      {"one CPU in the mask", nullptr, true, 0},
      {"OMP_NUM_THREADS=4", "4", false, 3},
  };
  for (const Case& c : cases) {
    tavro_test::ScopedEnv team("OMP_NUM_THREADS", c.omp_num_threads);
    const tavro_test::ThreadStarts r = tavro_test::count_thread_starts(program, args, dir.path(), c.first_cpu_only);
    // The skip returns from this function only, at the first case that could not be traced.
    if (!r.traced) GTEST_SKIP() << "ptrace is not allowed here";
    EXPECT_TRUE(r.exited && r.status == 0) << c.name;
    EXPECT_EQ(r.threads, c.threads) << c.name;
  }
}

std::string data_file(const std::string& name) {
  return tavro_test::read_file(std::string(TAVRO_TEST_DATA_DIR) + "/vantor/" + name);
}

std::string lines_from(const std::string& report, const std::string& first, int count) {
  std::istringstream in(report);
  std::string out, line;
  bool on = false;
  // count falls only once the first line has been found, so 6 gives that line and the five after
  // it. A report that ends early gives fewer lines, and one without the line gives an empty text.
  while (std::getline(in, line) && count > 0) {
    if (!on && line == first) on = true;
    if (on) {
      out += line + "\n";
      --count;
    }
  }
  return out;
}

}  // namespace vantor_test
