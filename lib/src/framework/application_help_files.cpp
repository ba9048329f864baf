// Option-set descriptions kept in XML help files below $KORVASHARE.
#include <boost/filesystem/path.hpp>
#include <boost/format.hpp>
#include <cstdlib>
#include <stdexcept>

#include "framework/application.h"
#include "framework/property.h"
#include "framework/property_io.h"

namespace {

void write_one_line(std::ostream& out, const std::string& name, const std::string& text) {
  out << boost::format("%|3t|%1% %|20t|%2% \n") % name % text;
}

}  // namespace

void Application::PrintDescription(std::ostream& out, const std::string& name,
                                   const std::string& dir, HelpType type) {
  const char* share = std::getenv("KORVASHARE");
  if (share == nullptr) throw std::runtime_error("KORVASHARE not set, cannot open help files.");
  const boost::filesystem::path file = boost::filesystem::path(share) / dir / (name + "." + "xml");

  bool documented = false;
  try {
    Property tree;
    load_property_from_xml(tree, file.string());
    Property& options = tree.get("options." + name);
    if (options.hasAttribute("help")) {
      const std::string help = options.getAttribute<std::string>("help");
      if (type == HelpOneLine) {
        write_one_line(out, name, help);
      } else if (type == HelpListing) {
        // Every option set of the file gets a heading. The manipulator lives
        // only for this listing; its destructor hands the stream back to the
        // manipulator inserted before it, so the stream never keeps it.
        PropertyIOManipulator listing(PropertyIOManipulator::HLP, 2, "", nullptr);
        out << listing << tree;
      }
      documented = true;
    }
  } catch (const std::exception&) {
    documented = false;
  }
  if (!documented && _show_undocumented) write_one_line(out, name, "Undocumented");
}
