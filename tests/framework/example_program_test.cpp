// The example program runs through Application::Exec as a real process:
// its help text, manual page and TeX fragment, the precedence of the three,
// the error line and exit status, and the stop before Run.
#include <gtest/gtest.h>

#include "framework/globals.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::RunResult;

// Starts the built example, whose path comes from the EXAMPLE_EXE macro. With cwd set, a test can
// name its files relatively, so that the expected messages contain no temporary path.
RunResult example(const std::vector<std::string>& args, const std::string& cwd = "") {
  return tavro_test::run_program(EXAMPLE_EXE, args, cwd);
}

// Compared character by character, so column widths and blank lines count too. The options --man,
// --tex and --debug-level are accepted by the program but do not appear here.
const std::string kHelp =
    "Welcome to use framework_example\n"
    "\n"
    "Lists the nodes of an XML file that match a dotted pattern.\n"
    "\n"
    "Allowed options:\n"
    "  -h [ --help ]                 display this help and exit\n"
    "  -v [ --verbose ]              be loud and noisy\n"
    "\n"
    "Example Options:\n"
    "  -f [ --file ] arg             XML file to read\n"
    "  -s [ --select ] arg (=*.*)    dotted pattern of the nodes to list\n"
    "  --dry-run                     check the options and stop before reading\n"
    "\n";

// Every option, hidden ones included: the unnamed group first, then the
// groups by caption ("Example Options" < "Hidden"). Built on use: the
// addresses are globals of the library.
std::string man_page() {
  // Hyphens in option names are written as \- so that roff prints a real minus sign that can be
  // copied into a shell. The option texts keep the two leading blanks they were registered with.
  return
    ".TH \"framework_example\" 1 \"\" \"Version: 1.2\"\n"
    "\n"
    ".SH NAME\n"
    "\n"
    ".P\n"
    "framework_example \\- Part of the TAVRO package\n"
    "\n"
    ".P\n"
    "For more info please visit " + globals::url + "\n"
    "\n"
    "\n"
    ".SH SYNOPSIS\n"
    "\n"
    ".P\n"
    "\\fBframework_example\\fR [\\fIOPTION\\fR] [\\fIARGUMENT\\fR]\n"
    "\n"
    ".SH DESCRIPTION\n"
    "\n"
    ".P\n"
    "\n"
    "\n"
    "Lists the nodes of an XML file that match a dotted pattern.\n"
    "\n"
    ".SH OPTIONS\n"
    ".TP\n\\fB\\-h [ \\-\\-help ] \\fR\n  display this help and exit\n"
    ".TP\n\\fB\\-v [ \\-\\-verbose ] \\fR\n  be loud and noisy\n"
    ".TP\n\\fB\\-f [ \\-\\-file ] arg\\fR\n  XML file to read\n"
    ".TP\n\\fB\\-s [ \\-\\-select ] arg (=*.*)\\fR\n  dotted pattern of the nodes to list\n"
    ".TP\n\\fB\\-\\-dry\\-run \\fR\n  check the options and stop before reading\n"
    ".TP\n\\fB\\-\\-man \\fR\n  output man-formatted manual pages\n"
    ".TP\n\\fB\\-\\-tex \\fR\n  output tex-formatted manual pages\n"
    ".TP\n\\fB\\-\\-debug\\-level arg (=0)\\fR\n  also write the whole tree as XML\n"
    "\n"
    ".SH AUTHORS\n"
    "\n"
    ".P\n"
    "Written and maintained by the TAVRO Development Team <" + globals::email + ">\n";
}

// The underscore is escaped in the heading, where TeX would take it for a subscript, but not in
// the label, which is only a key. Each hyphen stands in braces so that two in a row are not joined
// into a dash.
const std::string kTexPage =
    "\n"
    "\\subsection{framework\\_example}\n"
    "\\label{prog:framework_example}\n"
    "\n"
    "\n"
    "Lists the nodes of an XML file that match a dotted pattern.\n"
    "\\begin{compactitem}\n"
    "\\item[ ] \\texttt{{-}h [ {-}{-}help ] }   display this help and exit\n"
    "\\item[ ] \\texttt{{-}v [ {-}{-}verbose ] }   be loud and noisy\n"
    "\\item[ ] \\texttt{{-}f [ {-}{-}file ] arg}   XML file to read\n"
    "\\item[ ] \\texttt{{-}s [ {-}{-}select ] arg (=*.*)}   dotted pattern of the nodes to list\n"
    "\\item[ ] \\texttt{{-}{-}dry{-}run }   check the options and stop before reading\n"
    "\\item[ ] \\texttt{{-}{-}man }   output man-formatted manual pages\n"
    "\\item[ ] \\texttt{{-}{-}tex }   output tex-formatted manual pages\n"
    "\\item[ ] \\texttt{{-}{-}debug{-}level arg (=0)}   also write the whole tree as XML\n"
    "\\end{compactitem}\n";

TEST(ExampleProgram, HelpManualAndTexPages) {
  const std::pair<std::string, std::string> cases[] = {
      {"--help", kHelp}, {"--man", man_page()}, {"--tex", kTexPage}};
  for (const auto& c : cases) {
    const RunResult r = example({c.first});
    // The status is tested together with exited, so a process ended by a signal does not pass as a
    // success.
    EXPECT_TRUE(r.exited && r.status == 0) << c.first;
    EXPECT_EQ(r.out, c.second) << c.first;
    EXPECT_EQ(r.err, "") << c.first;
  }
}

TEST(ExampleProgram, ManualPageRendersWithoutWarnings) {
  // The shell's command -v returns a non-zero status when groff is not found; the test is then
  // skipped, not failed.
  if (tavro_test::run_program("/bin/sh", {"-c", "command -v groff"}).status != 0)
    GTEST_SKIP() << "groff not on PATH";
  const RunResult page = example({"--man"});
  // The page is fed to groff on standard input. The option -ww turns on all warnings, which go to
  // standard error, so the empty r.err below means that the markup raised none.
  const RunResult r =
      tavro_test::run_program("/bin/sh", {"-c", "groff -man -Tutf8 -ww"}, "", page.out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("framework_example - Part of the TAVRO package"), std::string::npos);
}

TEST(ExampleProgram, ManBeforeTexBeforeHelp) {
  // Where a row asks for several pages, the order of the arguments plays no part: --tex before
  // --man still gives the manual page. The switch -v alone changes nothing in the help text.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--help", "--man"}, man_page()},
      {{"--tex", "-h"}, kTexPage},
      {{"--tex", "--man"}, man_page()},
      {{"-h", "--tex", "--man"}, man_page()},
      {{"-v", "-h"}, kHelp},
      // Neither the required option nor the program's checks matter then.
      {{"--help", "--select", ""}, kHelp},
  };
  for (const auto& c : cases) {
    const RunResult r = example(c.first);
    EXPECT_EQ(r.status, 0) << c.first[0];
    EXPECT_EQ(r.out, c.second) << c.first[0];
  }
}

TEST(ExampleProgram, FailuresWriteOneErrorLineAndExitWith255) {
  tavro_test::TempDir dir;
  // The element a is closed as b on the second line, which is where the line number in the
  // expected parse error comes from.
  tavro_test::write_file(dir.file("bad.xml"), "<a>\n</b>\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  // The rows cover failures from parsing, from the required option, from reading the file in Run
  // and from EvaluateOptions. The last row names the malformed file on purpose: had Run been
  // reached, its parse error would show up in r.err.
  const Case cases[] = {
      {{"--bogus"}, "", "ERROR: error parsing command line: unrecognised option '--bogus'\n"},
      {{"-f"}, "", "ERROR: error parsing command line: the required argument for option '--file' "
                   "is missing\n"},
      {{"--debug-level", "x", "-f", "a"}, "",
       "ERROR: error parsing command line: the argument ('x') for option '--debug-level' is "
       "invalid\n"},
      // The required option is checked after the help text is printed.
      {{}, kHelp, "ERROR: missing argument file\n  name the XML file with --file\n"},
      {{"-f", "missing.xml"}, "", "ERROR: Error on open xml file: missing.xml\n"},
      {{"-f", "bad.xml"}, "", "ERROR: bad.xml: Parse error at line 2\nmismatched tag\n"},
      {{"-f", "."}, "", "ERROR: Error on open xml file: .\n"},
      // EvaluateOptions refuses an empty pattern: help text, no error line.
      {{"-f", "bad.xml", "--select", ""}, kHelp, ""},
  };
  for (const Case& c : cases) {
    // back() needs a non-empty vector, and one of the cases has no arguments.
    const std::string label = c.args.empty() ? "(none)" : c.args.back();
    // Run inside the temporary directory, where bad.xml exists, missing.xml does not, and "." is a
    // directory that cannot be read as XML.
    const RunResult r = example(c.args, dir.path());
    EXPECT_TRUE(r.exited) << label;
    // Exec returns -1, and the exit status keeps its low eight bits: 255.
    EXPECT_EQ(r.status, 255) << label;
    EXPECT_EQ(r.out, c.out) << label;
    EXPECT_EQ(r.err, c.err) << label;
  }
}

TEST(ExampleProgram, AClearedRunFlagStopsBeforeRun) {
  // The file does not exist: Run would fail on it.
  const RunResult r = example({"-f", "missing.xml", "--dry-run"});
  // A stop the user asked for counts as success, unlike the refusal of an empty pattern.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "nothing to be done - stopping here\n");
  EXPECT_EQ(r.err, "");
}

TEST(ExampleProgram, RunsWithAbbreviatedAndHiddenOptions) {
  tavro_test::TempDir dir;
  // The type element between the two molecules shows that the pattern filters by name, and the
  // blanks around A show how each kind of output treats white space.
  tavro_test::write_file(dir.file("doc.xml"),
                         "<molecules>\n"
                         "  <molecule> A </molecule>\n"
                         "  <type>skip</type>\n"
                         "  <molecule>B</molecule>\n"
                         "</molecules>\n");
  // "--sel" is accepted for "--select": the library's default style guesses
  // abbreviated long names.
  const RunResult r =
      example({"-f", "doc.xml", "--sel", "*.molecule", "-v", "--debug-level", "1"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Three parts follow each other: the verbose line, the list from Select, and the whole tree,
  // written because debug level 1 is above 0. The list has lost the blanks around A, since it
  // reads the value through as<std::string>(), while the XML keeps them. The root has no name,
  // hence the empty tags around the document.
  EXPECT_EQ(r.out,
            "reading doc.xml\n"
            "molecules.molecule: A\n"
            "molecules.molecule: B\n"
            "2 node(s) selected\n"
            "<>\n"
            "\t<molecules>\n"
            "\t\t<molecule> A </molecule>\n"
            "\t\t<type>skip</type>\n"
            "\t\t<molecule>B</molecule>\n"
            "\t</molecules>\n"
            "</>\n");
}

}  // namespace
