/*
 * Tests the printers for Property trees (XML, dotted text, TeX table, coloured help) and the
 * manipulators that choose between them. Most printer tests load the same small tree and compare
 * the complete output, with print putting an optional manipulator in front of the node. The
 * manipulator tests deal with lifetime: a stream remembers what was inserted, and when a
 * manipulator is destroyed it falls back to the one inserted before it, or to plain XML.
 */
#include "framework/property_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>

#include "run_capture.h"
#include "temp_dir.h"

namespace {

const std::string B = "\033[0;34m";  // blue
const std::string G = "\033[0;32m";  // green
const std::string M = "\033[0;35m";  // magenta
const std::string R = "\033[0;31m";  // red
const std::string Z = "\033[0;39m";  // reset

// The document element has depth 1 below the (unnamed) root.
Property small_tree() {
  // The directory lasts only until the function returns; the tree is read into memory before that
  // and handed back by value.
  tavro_test::TempDir dir;
  tavro_test::write_file(dir.file("t.xml"),
                         "<options>\n"
                         "  <calc help=\"Calculator\" section=\"sec_calc\">\n"
                         "    <steps unit=\"fs\" default=\"10\" help=\"number of steps\">5</steps>\n"
                         "    <flag help=\"attribute only\"/>\n"
                         "    <group help=\"nested\">\n"
                         "      <name_x default=\"a\">x</name_x>\n"
                         "    </group>\n"
                         "  </calc>\n"
                         "</options>\n");
  Property root;
  load_property_from_xml(root, dir.file("t.xml"));
  return root;
}

std::string print(Property& node, PropertyIOManipulator* manipulator = nullptr) {
  std::ostringstream out;
  // Each call has a fresh stream, so no manipulator carries over, and a null pointer selects the
  // default XML form.
  if (manipulator) out << *manipulator;
  out << node;
  return out.str();
}

TEST(PropertyPrinters, XmlWithoutAManipulatorStartsAtTheGivenNode) {
  Property root = small_tree();
  // Attributes come out sorted by name: the file has unit, default, help for steps, the output
  // default, help, unit. Tabs count from the node that is printed, so steps on its own starts at
  // the left margin.
  EXPECT_EQ(print(root),
            "<>\n"
            "\t<options>\n"
            "\t\t<calc help=\"Calculator\" section=\"sec_calc\">\n"
            "\t\t\t<steps default=\"10\" help=\"number of steps\" unit=\"fs\">5</steps>\n"
            "\t\t\t<flag help=\"attribute only\"/>\n"
            "\t\t\t<group help=\"nested\">\n"
            "\t\t\t\t<name_x default=\"a\">x</name_x>\n"
            "\t\t\t</group>\n"
            "\t\t</calc>\n"
            "\t</options>\n"
            "</>\n");
  EXPECT_EQ(print(root.get("options.calc.steps")),
            "<steps default=\"10\" help=\"number of steps\" unit=\"fs\">5</steps>\n");
}

TEST(PropertyPrinters, XmlFromALevelWithIndentation) {
  Property root = small_tree();
  // Level 2 skips the root (0) and options (1). The two blanks go in front of each line and the
  // tabs count from calc, so steps gets the blanks and one tab.
  PropertyIOManipulator m(PropertyIOManipulator::XML, 2, "  ");
  EXPECT_EQ(print(root, &m),
            "  <calc help=\"Calculator\" section=\"sec_calc\">\n"
            "  \t<steps default=\"10\" help=\"number of steps\" unit=\"fs\">5</steps>\n"
            "  \t<flag help=\"attribute only\"/>\n"
            "  \t<group help=\"nested\">\n"
            "  \t\t<name_x default=\"a\">x</name_x>\n"
            "  \t</group>\n"
            "  </calc>\n");
}

TEST(PropertyPrinters, TxtWritesDottedPathsFromTheLevel) {
  Property root = small_tree();
  struct Case {
    int level;
    std::string indentation;
    std::string text;
  };
  // The element flag has attributes but no text and gets no line. Levels 0 and 1 agree because the
  // root's name is empty and adds nothing to the path; at level 3 the paths begin below calc.
  const Case cases[] = {
      {0, "", "options.calc.steps = 5\noptions.calc.group.name_x = x\n"},
      {1, "", "options.calc.steps = 5\noptions.calc.group.name_x = x\n"},
      {2, "> ", "> calc.steps = 5\n> calc.group.name_x = x\n"},
      {3, "", "steps = 5\ngroup.name_x = x\n"},
  };
  for (const Case& c : cases) {
    PropertyIOManipulator m(PropertyIOManipulator::TXT, c.level, c.indentation);
    EXPECT_EQ(print(root, &m), c.text) << c.level;
  }
  // The ready-made TXT behaves like level 0 without indentation.
  std::ostringstream out;
  out << TXT << root;
  EXPECT_EQ(out.str(), cases[0].text);
}

TEST(PropertyPrinters, TexWritesOneTableForTheNodeAtTheLevel) {
  Property root = small_tree();
  // Level 2 picks calc, whose children become rows. Nesting shows as 10pt of space per level, so
  // name_x, one below group, is the first to be indented.
  PropertyIOManipulator m(PropertyIOManipulator::TEX, 2, "");
  // The attribute-only element gets no row.
  EXPECT_EQ(print(root, &m),
            "\\subsection{calc}\n"
            "\\label{calc:calc}\n"
            "Calculator\n"
            "\\rowcolors{1}{invisiblegray}{white}\n"
            "{\\small\n"
            " \\begin{longtable}{m{3cm}|m{2cm}|m{1cm}|m{8cm}}\n"
            " option & default & unit & description\\\\\n"
            "\\hline\n"
            " \\hspace{0pt}\\hypertarget{calc}{steps} & 10 & fs & number of steps \\\\\n"
            " \\hspace{0pt}\\hypertarget{calc}{group} &  &  & nested \\\\\n"
            " \\hspace{10pt}\\hypertarget{calc}{name\\_x} & a &  &  \\\\\n"
            "\\end{longtable}\n"
            "}\n"
            "\\noindent Return to the description of \\slink{sec_calc}{\\texttt{calc}}.\n");
}

TEST(PropertyPrinters, HlpIsAColouredTableInFixedColumns) {
  Property root = small_tree();
  // Leaving out the codes, the option column is 15 characters wide, the default 11 and the unit
  // 15: "(10)" is followed by 7 blanks, "(a)" by 8, and flag, which has no default, gets 11. The
  // nested name_x starts one blank further right and has one less behind it.
  PropertyIOManipulator m(PropertyIOManipulator::HLP, 2, "");
  // Columns count every character written, escape codes included.
  EXPECT_EQ(print(root, &m),
            " " + M + "calc: " + "    " + " " + R + "Calculator" + Z + "\n" +
            "   OPTION      " + B + "DEFAULT" + G + "    UNIT           " + Z + "DESCRIPTION\n" +
            "   steps       " + B + "(10)" + G + "       [fs]           " + Z + "number of steps\n" +
            "   flag        " + B + G + "           " + "               " + Z + "attribute only\n" +
            "   group       " + B + G + "           " + "               " + Z + "nested\n" +
            "    name_x     " + B + "(a)" + G + "        " + "               " + Z + "\n");
}

// A file for the child's report, since the child's standard streams are
// what the colour decision looks at.
std::string colour_probe(bool on_terminal, const tavro_test::TempDir& dir) {
  const std::string report = dir.file("report");
  tavro_test::RunResult r = tavro_test::run_in_child([&] {
    if (on_terminal) {
      // A pseudo-terminal gives the child real terminals even when the tests run without one. It
      // has to be granted and unlocked before its other end can be opened, and O_NOCTTY keeps it
      // from becoming the controlling terminal.
      int master = posix_openpt(O_RDWR | O_NOCTTY);
      // _exit skips the exit handlers and stream buffers inherited from the parent; status 3 then
      // fails the check made after the child has ended.
      if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(3);
      int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
      if (slave < 0) _exit(3);
      dup2(slave, STDOUT_FILENO);
      dup2(slave, STDERR_FILENO);
    }
    Property node("flag", "", "");
    node.setAttribute<const char*>("help", "attribute only");
    PropertyIOManipulator m(PropertyIOManipulator::XML, 0, "", new Color<csRGB>());
    const std::string printed = print(node, &m);
    // The scheme is asked only after printing, because printing is what may replace it. The bar
    // separates the printed node from the scheme's code for magenta.
    tavro_test::write_file(report, printed + "|" + m.getColorScheme()->Magenta());
  });
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << " " << r.signal;
  return tavro_test::read_file(report);
}

TEST(PropertyPrinters, ColourCodesOnlyWhenBothStandardStreamsAreTerminals) {
  tavro_test::TempDir dir;
  EXPECT_EQ(colour_probe(true, dir),
            "<" + M + "flag" + Z + " " + B + "help" + Z + "=\"" + G + "attribute only" + Z +
                "\"/>\n|" + M);
  // Off a terminal the manipulator's scheme is replaced for good.
  EXPECT_EQ(colour_probe(false, dir), "<flag help=\"attribute only\"/>\n|");
}

TEST(PropertyManipulators, AShortLivedManipulatorHandsTheStreamBack) {
  Property node("a", "1", "");
  std::ostringstream out;
  {
    PropertyIOManipulator local(PropertyIOManipulator::TXT, 0, "");
    out << local << node;
  }
  out << node;  // back to no manipulator: XML
  PropertyIOManipulator lasting(PropertyIOManipulator::TXT, 0, "=");
  out << lasting;
  {
    PropertyIOManipulator local(PropertyIOManipulator::TEX, 1, "");
    // Never used for printing: its destruction has to bring back lasting, not leave the stream
    // without a manipulator.
    out << local;
  }
  out << node;
  // The name of the node handed to the stream is not part of the dotted path, so a with value 1
  // prints as " = 1". The second manipulator's indentation "=" in front of that gives "= = 1".
  EXPECT_EQ(out.str(), " = 1\n<a>1</a>\n= = 1\n");
}

TEST(PropertyManipulators, EitherMayDieFirst) {
  Property node("a", "1", "");
  std::ostringstream out;
  // The indentation strings 1 and 2 mark which manipulator wrote a line.
  auto first = std::make_unique<PropertyIOManipulator>(PropertyIOManipulator::TXT, 0, "1");
  auto second = std::make_unique<PropertyIOManipulator>(PropertyIOManipulator::TXT, 0, "2");
  out << *first << *second << *first;  // inserting again puts it on top
  {
    // This stream ends while second is still alive, so second has to forget it; otherwise the
    // reset further down would reach for a stream that is gone.
    std::ostringstream dying;
    dying << *second;
  }
  out << node;
  // With first gone the stream falls back to second, and after that one is gone too, to XML.
  first.reset();
  out << node;
  second.reset();
  out << node;
  EXPECT_EQ(out.str(), "1 = 1\n2 = 1\n<a>1</a>\n");
}

TEST(PropertyManipulators, CopiedAndMovedStreamsKeepTheirOwnRecord) {
  Property node("a", "1", "");
  auto m = std::make_unique<PropertyIOManipulator>(PropertyIOManipulator::TXT, 0, "");
  std::ostringstream source;
  source << *m;
  std::ostringstream copy;
  // copyfmt and the move carry the manipulator over to other stream objects. Each of them needs
  // its own link to m, so that the reset below detaches both and the second line of each is XML.
  copy.copyfmt(source);
  std::ostringstream moved(std::move(source));
  copy << node;
  moved << node;
  m.reset();
  copy << node;
  moved << node;
  EXPECT_EQ(copy.str(), " = 1\n<a>1</a>\n");
  EXPECT_EQ(moved.str(), " = 1\n<a>1</a>\n");
}

TEST(PropertyPrinters, ABadStreamIsLeftAlone) {
  Property node("a", "1", "");
  std::ostringstream out;
  // Ordinary inserters do nothing once failbit is set, but text put straight into the buffer would
  // still arrive; the empty string at the end rules that out.
  out.setstate(std::ios_base::failbit);
  out << node;
  out.clear();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
