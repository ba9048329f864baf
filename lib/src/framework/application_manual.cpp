// Manual page (troff) and TeX fragment of a program's options.
#include <boost/algorithm/string/replace.hpp>
#include <boost/format.hpp>
#include <sstream>

#include "framework/application.h"
#include "framework/globals.h"

namespace {

// Display name of an option and its parameter text, with `dash` in place of
// every "-".
std::string option_label(const boost::program_options::option_description& option,
                         const std::string& dash) {
  // An option declared as "help,h" has the name "-h [ --help ]", which the troff dash turns into
  // "\-h [ \-\-help ]". Dashes inside the parameter text, such as a negative default value, are
  // replaced too.
  std::string label = option.format_name() + " " + option.format_parameter();
  boost::replace_all(label, "-", dash);
  return label;
}

}  // namespace

void Application::ShowManPage(std::ostream& out) {
  out << boost::format(globals::man::header) % ProgramName() % VersionString();
  out << boost::format(globals::man::name) % ProgramName() % globals::url;
  out << boost::format(globals::man::synopsis) % ProgramName();

  std::stringstream description;
  HelpText(description);
  // The text goes in as an argument, so percent signs in it are not read as placeholders.
  out << boost::format(globals::man::description) % description.str();

  out << boost::format(globals::man::options);
  // Runs over the merged set, so the "Hidden" options appear in the manual page as well.
  for (const auto& option : _all_options.options())
    out << boost::format(globals::man::option) % option_label(*option, "\\-") %
               option->description();

  out << boost::format(globals::man::authors) % globals::email;
}

void Application::ShowTEXPage(std::ostream& out) {
  std::string section = ProgramName();
  // A bare underscore is an error in TeX text, so my_tool becomes my\_tool in the heading; the
  // label keeps the plain name.
  boost::replace_all(section, "_", "\\_");
  out << boost::format(globals::tex::section) % section;
  out << boost::format(globals::tex::label) % ProgramName();

  std::stringstream description;
  HelpText(description);
  out << boost::format(globals::tex::description) % description.str();

  // Collected first because the list template takes all items as one argument.
  std::stringstream options;
  for (const auto& option : _all_options.options())
    options << boost::format(globals::tex::option) % option_label(*option, "{-}") %
                   option->description();
  out << boost::format(globals::tex::options) % options.str();
}
