/*
 * Tests how Application describes option sets from XML help files found through KORVASHARE. The
 * fixture writes one complete help file and several defective ones into a temporary directory and
 * points the variable there; describe then returns the printed text for one set and one output
 * form. Further checks cover the manipulator left on the caller's stream and the exception thrown
 * when the variable is not set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "framework/application.h"
#include "framework/property_io.h"
#include "run_capture.h"
#include "scoped_env.h"
#include "temp_dir.h"

namespace {

// Only PrintDescription is called on this class; it never goes through Exec, so no stage is
// overridden.
class HelpApp : public Application {
 public:
  std::string ProgramName() override { return "help_app"; }
  void HelpText(std::ostream&) override {}
  void show_undocumented(bool on) { _show_undocumented = on; }
};

// Sets KORVASHARE (or removes it) for one test and restores it afterwards.
class ShareDir {
 public:
  explicit ShareDir(const char* value) : env_("KORVASHARE", value) {}

 private:
  tavro_test::ScopedEnv env_;
};

// A share directory whose help file for "alpha" describes three option sets,
// one of them without help text, beside a few defective help files.
class HelpFiles : public ::testing::Test {
 protected:
  HelpFiles() : share_(tmp_.path().c_str()) {
    std::string dir = tmp_.file("calculators");
    // A constructor cannot use the ASSERT macros, because they return from the function on
    // failure.
    EXPECT_EQ(mkdir(dir.c_str(), 0700), 0);
    tavro_test::write_file(dir + "/alpha.xml",
                           "<options>\n"
                           "  <alpha help=\"first set\">\n"
                           "    <cutoff default=\"1.5\" unit=\"nm\" help=\"distance cutoff\"/>\n"
                           "  </alpha>\n"
                           "  <beta help=\"second set\"><steps default=\"10\" help=\"count\"/></beta>\n"
                           "  <gamma><quiet help=\"no output\"/></gamma>\n"
                           "</options>\n");
    // The set is present but has no help attribute, while delta.xml below has help text only for a
    // set of another name.
    tavro_test::write_file(dir + "/gamma.xml", "<options><gamma><x/></gamma></options>\n");
    tavro_test::write_file(dir + "/delta.xml", "<options><other help=\"h\"/></options>\n");
    // Neither element is closed, so the parser refuses the file although the set and its help text
    // are there.
    tavro_test::write_file(dir + "/broken.xml", "<options><broken help=\"h\">\n");
  }

  std::string describe(const std::string& name, Application::HelpType type) {
    std::ostringstream out;
    app_.PrintDescription(out, name, "calculators", type);
    return out.str();
  }

  // The order matters: share_ is built from the path of tmp_, so tmp_ has to be declared first. On
  // destruction the variable is restored before the directory object goes.
  tavro_test::TempDir tmp_;
  ShareDir share_;
  HelpApp app_;
};

std::string one_line(const std::string& name, const std::string& text) {
  // Name from column 3, text from column 20.
  std::string line = "   " + name + " ";
  // For alpha the line has 3 + 5 + 1 = 9 characters and is padded to 20. A name of more than 16
  // characters would be cut, so the helper suits short names only.
  line.resize(20, ' ');
  return line + text + " \n";
}

TEST_F(HelpFiles, OneLineDescription) {
  EXPECT_EQ(describe("alpha", Application::HelpOneLine), one_line("alpha", "first set"));
}

TEST_F(HelpFiles, UndocumentedSetsOnlyWhenAskedFor) {
  // A file without the set, no file, a set without help text, a malformed file.
  for (const char* name : {"delta", "missing", "gamma", "broken"}) {
    // Set again in each round, because the round before left the flag on and all rounds share
    // app_.
    app_.show_undocumented(false);
    EXPECT_EQ(describe(name, Application::HelpOneLine), "") << name;
    EXPECT_EQ(describe(name, Application::HelpListing), "") << name;
    app_.show_undocumented(true);
    EXPECT_EQ(describe(name, Application::HelpOneLine), one_line(name, "Undocumented")) << name;
  }
}

TEST_F(HelpFiles, ListingHasOneHeadingPerSetAndLeavesNoManipulatorBehind) {
  std::ostringstream out;
  out << TXT;  // the caller's own choice, which must come back afterwards
  app_.PrintDescription(out, "alpha", "calculators", Application::HelpListing);
  const std::string text = out.str();

  std::size_t headings = 0;
  for (std::size_t at = text.find("OPTION"); at != std::string::npos;
       at = text.find("OPTION", at + 1))
    ++headings;
  // One heading each for alpha, beta and gamma; the last set counts although it has no help text.
  EXPECT_EQ(headings, 3u) << text;
  EXPECT_NE(text.find("alpha: "), std::string::npos);
  EXPECT_NE(text.find("second set"), std::string::npos);
  EXPECT_NE(text.find("distance cutoff"), std::string::npos);
  EXPECT_NE(text.find("(1.5)"), std::string::npos);
  EXPECT_NE(text.find("[nm]"), std::string::npos);

  // Addresses are compared, so it has to be the caller's own TXT object that is back. The fresh
  // stream below had no manipulator and must end without one.
  EXPECT_EQ(attached_manipulator(out), &TXT);
  std::ostringstream fresh;
  app_.PrintDescription(fresh, "alpha", "calculators", Application::HelpListing);
  EXPECT_EQ(attached_manipulator(fresh), nullptr);
}

TEST(HelpFilesWithoutShare, ThrowsBeforeWritingAnything) {
  ShareDir unset(nullptr);
  HelpApp app;
  // With the flag on, an error treated like a missing help file would print an "Undocumented"
  // line, so the empty output below shows that the unset variable is handled differently.
  app.show_undocumented(true);
  for (Application::HelpType type : {Application::HelpOneLine, Application::HelpListing}) {
    std::ostringstream out;
    try {
      app.PrintDescription(out, "alpha", "calculators", type);
      // Records a failure without throwing, so the handler below does not catch it.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "KORVASHARE not set, cannot open help files.");
    }
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
