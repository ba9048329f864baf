// Reading the command line into the run settings.
#pragma once

#include <string>

#include "run_settings.h"

namespace vv {

enum class CommandLineAction {
  kRun,           // go on with the run
  kUsage,         // print the usage text, status 0
  kVersion,       // print the version line, status 0
  kRefused,       // the command line cannot be run: reason, usage text, status 1
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::kRun;
  RunSettings settings;
  std::string refusal;  // for kRefused: one line, without its end
};

// The program name: the first command-line word after its last '/' or '\'.
std::string program_name_of(const char* argv0);

// Scans the arguments in order. An argument matches an option when it begins
// with the option's text; the first match in table order wins. Echo lines go
// to standard output when verbose was already set. "-h", "--help" and
// "--version" end the scan where they stand. Refused: an argument that
// matches no option, an option whose values are missing, an adjustment that
// does not start with an integer (or does not fit in an int), and a run
// given neither "-inp" nor "-batch".
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace vv
