// Base class of a command-line program: the program declares its options in
// Initialize, checks them in EvaluateOptions and does its work in Run; Exec
// drives the lifecycle, answers help, manual-page and TeX requests, and turns
// every exception into one "ERROR: " line and the result -1.
#pragma once

#include <boost/program_options.hpp>
#include <map>
#include <ostream>
#include <string>

class Application {
 public:
  enum HelpType { HelpOneLine = 0, HelpListing = 1 };

  Application();
  virtual ~Application();

  virtual std::string ProgramName() = 0;
  virtual std::string VersionString() { return ""; }
  // The program's description, used by the help text, the manual page and
  // the TeX fragment; may write nothing.
  virtual void HelpText(std::ostream& out) = 0;
  virtual void Initialize() {}
  // Returning false makes Exec print the help text and return -1.
  virtual bool EvaluateOptions() { return false; }
  virtual void Run() {}
  virtual void RunThreaded() {}
  virtual void ShowHelpText(std::ostream& out);

  // 0 on success and after help, manual or TeX output; -1 on failure.
  int Exec(int argc, char** argv);

  // Declaration handle of a group's options; "" is the unnamed group and
  // "Hidden" holds options left out of the help text.
  boost::program_options::options_description_easy_init AddProgramOptions(
      const std::string& group = "");

  // Throws std::runtime_error "error parsing command line: ..." on any
  // error of the option library. Call once per object.
  void ParseCommandLine(int argc, char** argv);

  // Prints the help text and throws when `key` was not given (an option
  // with a default value always counts as given).
  void CheckRequired(const std::string& key, const std::string& message = "");

  boost::program_options::variables_map& OptionsMap() { return _option_values; }
  boost::program_options::options_description& VisibleOptions() { return _visible_options; }

  void ShowManPage(std::ostream& out);
  void ShowTEXPage(std::ostream& out);

  // Description of an option set read from a help file below $KORVASHARE.
  void PrintDescription(std::ostream& out, const std::string& name, const std::string& dir,
                        HelpType type);

 private:
  boost::program_options::variables_map _option_values;
  boost::program_options::options_description _all_options;
  std::map<std::string, boost::program_options::options_description> _option_groups;

 protected:
  // Clearing it in Initialize or EvaluateOptions stops Exec before Run.
  bool _run_enabled;
  // Lets PrintDescription report option sets that have no help text.
  bool _show_undocumented;

 private:
  boost::program_options::options_description _visible_options;
};
