// A small program built on Application, used by the tests of the framework:
// it reads an XML file and lists the nodes that match a dotted pattern.
#include <iostream>
#include <string>

#include "framework/application.h"
#include "framework/globals.h"
#include "framework/property.h"
#include "framework/property_io.h"

namespace po = boost::program_options;

// Exec calls Initialize, EvaluateOptions and Run in this order. The options registered by the
// first are read by the other two, and the pattern stored by the second is what the third selects
// with.
class ExampleApplication : public Application {
 public:
  std::string ProgramName() override { return "framework_example"; }
  std::string VersionString() override { return "1.2"; }

  void HelpText(std::ostream& out) override {
    out << "\n\nLists the nodes of an XML file that match a dotted pattern.";
  }

  void Initialize() override {
    AddProgramOptions("Example Options")                                        //
        ("file,f", po::value<std::string>(), "  XML file to read")             //
        ("select,s", po::value<std::string>()->default_value("*.*"),           //
         "  dotted pattern of the nodes to list")                              //
        ("dry-run", "  check the options and stop before reading");
    AddProgramOptions("Hidden")  //
        ("debug-level", po::value<int>()->default_value(0), "  also write the whole tree as XML");
  }

  bool EvaluateOptions() override {
    // The option has no default, so this check is what makes it mandatory; the second argument is
    // printed below the error message as a hint.
    CheckRequired("file", "  name the XML file with --file");
    CheckRequired("select", "");
    _pattern = OptionsMap()["select"].as<std::string>();
    // Clearing the flag ends the program with status 0 before Run, whereas returning false would
    // print the help and fail.
    if (OptionsMap().count("dry-run")) _run_enabled = false;
    return !_pattern.empty();
  }

  void Run() override {
    const std::string file = OptionsMap()["file"].as<std::string>();
    if (globals::verbose) std::cout << "reading " << file << "\n";

    Property root;
    load_property_from_xml(root, file);
    // The list holds pointers to nodes, so root stays in scope until the printing is done.
    const std::list<Property*> nodes = root.Select(_pattern);
    for (Property* node : nodes)
      std::cout << node->path() << "." << node->name() << ": " << node->as<std::string>() << "\n";
    std::cout << nodes.size() << " node(s) selected\n";

    // The default of 0 guarantees a stored value, so as<int>() has something to convert when the
    // option is not given.
    if (OptionsMap()["debug-level"].as<int>() > 0) std::cout << XML << root;
  }

 private:
  std::string _pattern;
};

int main(int argc, char** argv) {
  ExampleApplication app;
  // A result of -1 reaches the shell as 255, since only the low eight bits of an exit status are
  // kept.
  return app.Exec(argc, argv);
}
