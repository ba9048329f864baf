// The four printers behind `out << property`.
#include <boost/algorithm/string/replace.hpp>
#include <boost/format.hpp>

#include "framework/property_io.h"

namespace {

// A value counts as text when it holds more than blanks, tabs and line feeds.
bool has_text(const Property& node) {
  // An empty value yields npos and is no text. A carriage return is missing from the set, so a
  // value holding only that does count as text.
  return node.value().find_first_not_of("\t\n ") != std::string::npos;
}

// A missing attribute and one stored as an empty string look the same here; a caller that must
// tell them apart asks hasAttribute first.
std::string attribute_or_empty(Property& node, const std::string& key) {
  Property::AttributeIterator it = node.findAttribute(key);
  return it == node.lastAttribute() ? std::string() : it->second;
}

// An empty prefix adds no leading dot: "" and "a" give "a", then "a" and "b" give "a.b".
std::string child_path(const std::string& prefix, const Property& child) {
  return prefix.empty() ? child.name() : prefix + "." + child.name();
}

}  // namespace

// Nodes above the manipulator's level write no tags but are still descended into, so level 1
// prints the root's children as top elements. Without a manipulator the level is 0 and the default
// colours apply.
void PrintNodeXML(std::ostream& out, Property& node, PropertyIOManipulator* manipulator, int depth,
                  std::string prefix) {
  int level = 0;
  std::string indentation;
  const ColorSchemeBase* color = &DEFAULT_COLORS;
  if (manipulator) {
    level = manipulator->getLevel();
    indentation = manipulator->getIndentation();
    color = manipulator->getColorScheme();
  }

  const bool text = has_text(node);
  if (depth >= level) {
    out << indentation << prefix << "<" << color->Magenta() << node.name() << color->Reset();
    for (Property::AttributeIterator a = node.firstAttribute(); a != node.lastAttribute(); ++a) {
      out << " " << color->Blue() << a->first << color->Reset() << "=\"" << color->Green()
          << a->second << color->Reset() << "\"";
    }
    // A node with neither text nor children is finished here as "<a/>"; the closing branches below
    // test the same two conditions, so it is not closed a second time.
    if (text || node.HasChilds())
      out << ">";
    else
      out << "/>" << std::endl;
    if (text) out << color->Green() << node.value() << color->Reset();
    if (!text && node.HasChilds()) out << std::endl;
  }

  for (Property& child : node) {
    // Only children of a printed node move in by one tab. With level 1, depth 1 keeps the prefix
    // as it is and depth 2 gets the first tab.
    PrintNodeXML(out, child, manipulator, depth + 1, level < depth + 1 ? prefix + "\t" : prefix);
  }

  if (depth >= level) {
    if (!text && node.HasChilds()) {
      out << indentation << prefix << "</" << color->Magenta() << node.name() << color->Reset()
          << ">" << std::endl;
    }
    if (text) out << "</" << color->Magenta() << node.name() << color->Reset() << ">" << std::endl;
  }
}

void PrintNodeTXT(std::ostream& out, Property& node, int level, int depth, std::string prefix,
                  std::string indentation) {
  if (!node.value().empty() || node.HasChilds()) {
    // Clearing the prefix drops the names above the level from the paths: for root, a, b with
    // level 0 the path is "a.b", with level 1 a is still printed as "a", and with level 2 it
    // starts at "b".
    if (depth < level)
      prefix.clear();
    else if (has_text(node))
      out << indentation << prefix << " = " << node.value() << std::endl;
  }
  for (Property& child : node)
    PrintNodeTXT(out, child, level, depth + 1, child_path(prefix, child), indentation);
}

// A node at exactly the level opens a section with its table, the recursion fills in the rows, and
// the same call closes the table afterwards. Level 0 gives one table for the root, level 1 one for
// each child of the root.
void PrintNodeTEX(std::ostream& out, Property& node, PropertyIOManipulator* manipulator, int depth,
                  std::string prefix) {
  // boost::format throws when the number of arguments differs from the placeholders, so these
  // texts and the arguments fed to them must change together.
  static const char* const heading =
      "\\subsection{%1%}\n\\label{%2%}\n%3%\n\\rowcolors{1}{invisiblegray}{white}\n{\\small\n"
      " \\begin{longtable}{m{3cm}|m{2cm}|m{1cm}|m{8cm}}\n option & default & unit & "
      "description\\\\\n\\hline\n";
  static const char* const row = " \\hspace{%1%pt}\\hypertarget{%2%}{%3%} & %4% & %5% & %6% \\\\\n";
  static const char* const closing =
      "\\end{longtable}\n}\n\\noindent Return to the description of \\slink{%1%}{\\texttt{%2%}}.\n";

  const int level = manipulator ? manipulator->getLevel() : 0;
  std::string section;

  if (depth == level) {
    out << boost::format(heading) % node.name() % ("calc:" + node.name()) %
               attribute_or_empty(node, "help");
    section = attribute_or_empty(node, "section");
    prefix = node.name();
  }

  // A node with neither value nor children gets no row, even if it has a help attribute.
  if (depth > level && (!node.value().empty() || node.HasChilds())) {
    std::string name = node.name();
    // A bare underscore is an error in TeX text, so the displayed name needs it escaped.
    boost::replace_all(name, "_", "\\_");
    // The indent grows by 10pt per step below the section node: at level 0, depth 1 gives 0pt and
    // depth 3 gives 20pt.
    out << boost::format(row) % ((depth - level - 1) * 10) % prefix % name %
               attribute_or_empty(node, "default") % attribute_or_empty(node, "unit") %
               attribute_or_empty(node, "help");
  }

  for (Property& child : node) PrintNodeTEX(out, child, manipulator, depth + 1, prefix);

  if (depth == level) out << boost::format(closing) % section % node.name();
}

void PrintNodeHLP(std::ostream& out, Property& node, int level, int depth, std::string prefix,
                  std::string indentation) {
  // The help table is always coloured, whatever the terminal.
  const Color<csRGB> color;
  // The string starts in the middle of a tab directive. The callers put "%|" and a column number
  // in front, so "%|3" becomes "%|3t|" and the name starts at column 3.
  const std::string columns = std::string("t|%1%%|15t|") + color.Blue() + "%2%" + color.Green() +
                              "%|40t|%3%%|55t|" + color.Reset() + "%4%\n";

  if (depth == level) {
    // Without a help attribute the title line is left out, but the column headings still follow.
    if (node.hasAttribute("help")) {
      out << boost::format(std::string(" %1%: %|18t| %2%") + color.Reset() + "\n") %
                 (color.Magenta() + node.name()) %
                 (color.Red() + attribute_or_empty(node, "help"));
    }
    out << boost::format("%|3" + columns) % "OPTION" % "DEFAULT" % "UNIT" % "DESCRIPTION";
  }

  if (depth > level) {
    std::string unit = attribute_or_empty(node, "unit");
    std::string default_value = attribute_or_empty(node, "default");
    // Brackets go only around values that exist, so a missing unit leaves its column blank instead
    // of showing "[]".
    if (!unit.empty()) unit = "[" + unit + "]";
    if (!default_value.empty()) default_value = "(" + default_value + ")";
    // The depth serves as the column of the name, so each nesting step moves it one character to
    // the right.
    out << boost::format("%|" + std::to_string(depth) + columns) % node.name() % default_value %
               unit % attribute_or_empty(node, "help");
  }

  for (Property& child : node)
    PrintNodeHLP(out, child, level, depth + 1, child_path(prefix, child), indentation);
}
