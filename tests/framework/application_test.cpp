/*
 * Checks the stage order, error reporting and help output of Application, then the numeric helpers
 * in globals. A recording subclass logs each stage it enters; exec_in_child runs it through Exec
 * in a child process and appends the result, the log and the verbose flag after a marker. outcome
 * and before_outcome split the captured text at that marker, so a test can look at the ordinary
 * output and the summary separately.
 */
#include "framework/application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "framework/approximately_equal.h"
#include "framework/globals.h"
#include "run_capture.h"

namespace {

namespace po = boost::program_options;

// Records which stages ran; throws from the stage named in `throw_in`.
class RecordingApp : public Application {
 public:
  std::string throw_in;
  bool evaluate_result = true;
  std::string calls;

  std::string ProgramName() override { return "rec_app"; }
  void HelpText(std::ostream& out) override { out << " - records"; }
  void Initialize() override {
    stage("Initialize");
    // Added after the stage is logged, so a throw from Initialize skips it. The int type is what
    // makes the value x on the command line a parse error.
    AddProgramOptions("Hidden")("secret", po::value<int>(), "  hidden value");
  }
  bool EvaluateOptions() override {
    stage("EvaluateOptions");
    return evaluate_result;
  }
  void Run() override { stage("Run"); }

 private:
  // Logs before it throws, so the failing stage is itself the last entry in calls.
  void stage(const std::string& name) {
    calls += name + ";";
    if (throw_in == name) throw std::runtime_error(name + " failed");
  }
};

struct Outcome {
  int result;
  std::string calls;
  bool verbose;
};

// Runs Exec in a child (it writes to the process's standard streams and sets
// globals::verbose); the outcome is appended to standard output after "@@".
tavro_test::RunResult exec_in_child(std::vector<std::string> args, const std::string& throw_in = "",
                                    bool evaluate_result = true) {
  return tavro_test::run_in_child([=]() mutable {
    RecordingApp app;
    app.throw_in = throw_in;
    app.evaluate_result = evaluate_result;
    // argv will point into the strings of args, so the program name goes in before the pointers
    // are taken; a later insert could move the strings and leave the pointers dangling. The
    // closing null follows the C convention and is not counted in argc.
    args.insert(args.begin(), "rec_app");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int result = app.Exec(static_cast<int>(args.size()), argv.data());
    // Reached only if Exec returns instead of letting an exception out. The flag prints as 0 or 1,
    // so a full quiet run gives "0 Initialize;EvaluateOptions;Run; 0".
    std::cout << "@@" << result << " " << app.calls << " " << globals::verbose;
  });
}

std::string outcome(const tavro_test::RunResult& r) {
  // The last marker counts, so the same characters in the program's own output do no harm. Without
  // a marker the result is "(none)", which equals no expected outcome.
  const std::size_t at = r.out.rfind("@@");
  return at == std::string::npos ? "(none)" : r.out.substr(at + 2);
}

// Without a marker rfind gives npos and substr then returns the whole output.
std::string before_outcome(const tavro_test::RunResult& r) { return r.out.substr(0, r.out.rfind("@@")); }

TEST(Application, StagesRunInOrderAndStopAtTheFirstException) {
  struct Case {
    std::string throw_in;
    std::string outcome;
    std::string err;
  };
  // The empty name in the first row matches no stage, which makes it the undisturbed run.
  const Case cases[] = {
      {"", "0 Initialize;EvaluateOptions;Run; 0", ""},
      {"Initialize", "-1 Initialize; 0", "ERROR: Initialize failed\n"},
      {"EvaluateOptions", "-1 Initialize;EvaluateOptions; 0", "ERROR: EvaluateOptions failed\n"},
      {"Run", "-1 Initialize;EvaluateOptions;Run; 0", "ERROR: Run failed\n"},
  };
  for (const Case& c : cases) {
    const tavro_test::RunResult r = exec_in_child({}, c.throw_in);
    EXPECT_EQ(outcome(r), c.outcome) << c.throw_in;
    EXPECT_EQ(r.err, c.err) << c.throw_in;
  }
}

TEST(Application, ACommandLineErrorStopsBeforeEvaluateOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--bogus"}, "ERROR: error parsing command line: unrecognised option '--bogus'\n"},
      {{"--secret"}, "ERROR: error parsing command line: the required argument for option "
                     "'--secret' is missing\n"},
      {{"--secret", "x"}, "ERROR: error parsing command line: the argument ('x') for option "
                          "'--secret' is invalid\n"},
      // The library's default style: a switch may be given once only.
      {{"-v", "-v"}, "ERROR: error parsing command line: option '--verbose' cannot be specified "
                     "more than once\n"},
  };
  for (const Case& c : cases) {
    const tavro_test::RunResult r = exec_in_child(c.args);
    // Initialize is in the log because options have to be registered before the command line can
    // be parsed. The closing 0 shows that verbose is still unset, even for the doubled -v.
    EXPECT_EQ(outcome(r), "-1 Initialize; 0") << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(before_outcome(r), "") << c.args[0];
  }
}

TEST(Application, VerboseIsSetEvenWhenOnlyTheHelpIsPrinted) {
  const tavro_test::RunResult r = exec_in_child({"-v", "--help"});
  EXPECT_EQ(outcome(r), "0 Initialize; 1");
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
  EXPECT_EQ(before_outcome(r).rfind("Welcome to use rec_app - records\n", 0), 0u);
  // Hidden options are accepted but not listed.
  EXPECT_EQ(outcome(exec_in_child({"--secret", "3"})), "0 Initialize;EvaluateOptions;Run; 0");
  EXPECT_EQ(before_outcome(r).find("secret"), std::string::npos);
}

TEST(Application, FalseFromEvaluateOptionsPrintsTheHelpAndFails) {
  const tavro_test::RunResult r = exec_in_child({}, "", false);
  // Refusal by return value gives the same -1 as an exception, but the help text takes the place
  // of the error line.
  EXPECT_EQ(outcome(r), "-1 Initialize;EvaluateOptions; 0");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(before_outcome(r).rfind("Welcome to use rec_app - records\n", 0), 0u);
}

TEST(Application, ManualHeaderWithoutAVersion) {
  const tavro_test::RunResult r = exec_in_child({"--man"});
  EXPECT_EQ(before_outcome(r).rfind(".TH \"rec_app\" 1 \"\" \"Version: \"\n\n", 0), 0u);
  EXPECT_NE(before_outcome(r).find(".TP\n\\fB\\-\\-secret arg\\fR\n  hidden value\n"), std::string::npos);
}

TEST(Globals, ApproximateEquality) {
  struct Case {
    double a, b, epsilon;
    bool equal;
  };
  // The last row fails both tests: the difference 0.2 exceeds epsilon itself and also 100.2 *
  // 0.001 = 0.1002.
  const Case cases[] = {
      {0.0, 1e-13, 1e-12, true},     // absolute test
      {100.0, 100.05, 1e-3, true},   // relative: 0.05 < 100.05 * 0.001
      {1.0, 2.0, 0.1, false},
      {-100.0, -100.05, 1e-3, true},
      {1.0, 1.0 + 1e-3, 1e-3, true},  // d == epsilon counts
      {100.0, 100.2, 1e-3, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isApproximatelyEqual(c.a, c.b, c.epsilon), c.equal) << c.a << " " << c.b;
}

TEST(Globals, ConversionsAgreeWithTheirDefinitions) {
  using namespace globals;
  // Coulomb energy of two elementary charges 1 nm apart, in eV.
  const double e = 1.602176487e-19, eps0 = 8.854187817e-12;
  // The energy e * e / (4 pi eps0 r) is in joules; dividing by e once more gives eV, which leaves
  // a single e in the formula.
  EXPECT_NEAR(conversion::int2eV, e / (4 * constants::pi * eps0 * 1e-9), 1e-12);
  // The Bohr radius and its inverse come from different CODATA releases.
  EXPECT_NEAR(conversion::nm2Bohr * conversion::Bohr2nm, 1.0, 1e-7);
  // Ten Angstrom make one nanometre, hence the factor 10.
  EXPECT_NEAR(conversion::Ang2Bohr * 10 * conversion::Bohr2nm, 1.0, 1e-7);
  EXPECT_NEAR(conversion::Hrt2eV, 2 * conversion::Ryd2eV, 1e-3);
}

}  // namespace
