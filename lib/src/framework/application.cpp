/*
 * Drives a command-line program from start to finish: Exec declares the built-in options, lets the
 * program add its own, parses the arguments, then either answers a documentation request or checks
 * the options and runs. Options collect in an unnamed set and in named groups until
 * ParseCommandLine merges them, so a group created after that is not parsed. Failures travel as
 * exceptions to the catch in Exec.
 */
#include "framework/application.h"

#include <iostream>
#include <stdexcept>

#include "framework/globals.h"

namespace po = boost::program_options;

namespace {
const unsigned line_length = po::options_description::m_default_line_length;
}

Application::Application()
    : _all_options("Allowed options", line_length, line_length / 2),
      _run_enabled(true),
      _show_undocumented(false),
      _visible_options(line_length, line_length / 2) {}

Application::~Application() = default;

int Application::Exec(int argc, char** argv) {
  try {
    AddProgramOptions()("help,h", "  display this help and exit")("verbose,v", "  be loud and noisy");
    AddProgramOptions("Hidden")("man", "  output man-formatted manual pages")(
        "tex", "  output tex-formatted manual pages");

    // Must come before parsing: an option not declared by then is rejected as unknown.
    Initialize();
    ParseCommandLine(argc, argv);

    if (_option_values.count("verbose")) globals::verbose = true;

    // Documentation requests return before EvaluateOptions, so they are answered even when the
    // program's own checks would fail. If several are given, man wins over tex and tex over help.
    if (_option_values.count("man")) {
      ShowManPage(std::cout);
      return 0;
    }
    if (_option_values.count("tex")) {
      ShowTEXPage(std::cout);
      return 0;
    }
    if (_option_values.count("help")) {
      ShowHelpText(std::cout);
      return 0;
    }

    if (!EvaluateOptions()) {
      ShowHelpText(std::cout);
      return -1;
    }

    if (_run_enabled)
      Run();
    else
      std::cout << "nothing to be done - stopping here\n";
  } catch (std::exception& error) {
    std::cerr << "ERROR: " << error.what() << std::endl;
    return -1;
  }
  return 0;
}

po::options_description_easy_init Application::AddProgramOptions(const std::string& group) {
  if (group.empty()) return _all_options.add_options();

  std::map<std::string, po::options_description>::iterator it = _option_groups.find(group);
  // The first use of a name creates the group and later calls extend it. Map elements keep their
  // address, so handles returned earlier stay usable.
  if (it == _option_groups.end())
    it = _option_groups.emplace(group, po::options_description(group, line_length, line_length / 2))
             .first;
  return it->second.add_options();
}

void Application::ParseCommandLine(int argc, char** argv) {
  // add() copies a description, so the visible list holds the unnamed
  // group as it stands now, before the other groups join _all_options.
  _visible_options.add(_all_options);
  for (std::pair<const std::string, po::options_description>& group : _option_groups) {
    _all_options.add(group.second);
    // Hidden options are still parsed, just not listed.
    if (group.first != "Hidden") _visible_options.add(group.second);
  }

  try {
    po::store(po::parse_command_line(argc, argv, _all_options), _option_values);
    po::notify(_option_values);
  } catch (const po::error& error) {
    throw std::runtime_error(std::string("error parsing command line: ") + error.what());
  }
}

void Application::CheckRequired(const std::string& key, const std::string& message) {
  if (_option_values.count(key)) return;
  ShowHelpText(std::cout);
  throw std::runtime_error("missing argument " + key + "\n" + message);
}

void Application::ShowHelpText(std::ostream& out) {
  out << "Welcome to use " << ProgramName();
  HelpText(out);
  out << "\n" << _visible_options << std::endl;
}
