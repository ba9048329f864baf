/*
 * Turns the argument vector into a CommandLine value holding an action, the run settings and, on
 * refusal, a reason. One left-to-right pass writes each option straight into the settings, so a
 * repeated option overwrites its earlier value and echo lines appear only for options after
 * -verbose. Help, version and refusals return at once; a scan that reaches the end still needs an
 * input option before the default action, kRun, stands.
 */
#include "command_line.h"

#include <cstring>
#include <iostream>

#include "clib/number_rules.h"
#include "clib/tvutil_strings.h"

namespace vv {

namespace {

// A prefix test over the option's length, without copying the argument.
bool matches(const char* arg, const char* option) {
  // Only the option's length is compared, so "-verbose2" counts as "-verbose", while the shorter
  // "-verb" does not match.
  return std::strncmp(arg, option, std::strlen(option)) == 0;
}

struct IntOption {
  const char* name;
  int RunSettings::*field;
};

const IntOption kAdjustmentOptions[] = {
    {"-homo_adj_mol1", &RunSettings::h1},
    {"-lumo_adj_mol1", &RunSettings::l1},
    {"-homo_adj_mol2", &RunSettings::h2},
    {"-lumo_adj_mol2", &RunSettings::l2},
};

}  // namespace

std::string program_name_of(const char* argv0) { return base_filename(argv0 ? argv0 : ""); }

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine result;
  RunSettings& s = result.settings;
  s.program_name = program_name_of(argc > 0 ? argv[0] : "");

  // Hands back a copy of the result, including the settings read up to the refused argument.
  const auto refuse = [&](std::string reason) {
    result.action = CommandLineAction::kRefused;
    result.refusal = std::move(reason);
    return result;
  };
  // Values of an option are the next arguments, whatever they look like.
  auto has_values = [&](int i, int count) { return i + count < argc; };
  bool inputs_given = false;

  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (matches(arg, "-verbose")) {
      s.verbose = true;
    } else if (matches(arg, "-inp")) {
      // Checked before the three reads below: with -inp at i = 1, argc must be at least 5.
      if (!has_values(i, 3)) return refuse("Missing value for option -inp");
      inputs_given = true;
      s.dimer_file = argv[i + 1];
      s.monomer1_file = argv[i + 2];
      s.monomer2_file = argv[i + 3];
      i += 3;
    } else if (matches(arg, "-batch")) {
      if (!has_values(i, 1)) return refuse("Missing value for option -batch");
      inputs_given = true;
      s.list_file = argv[++i];
      s.batch = true;
      if (s.verbose) std::cout << "  -batch " << s.list_file << "\n";
    } else if (matches(arg, "-orca")) {
      s.engine = kOrca;
      s.extension = ".mkl";
      if (s.verbose) std::cout << "  Comupte engine is set to ORCA\n";
    } else if (matches(arg, "-qchem")) {
      s.engine = kQChem;
      s.extension = ".fchk";
      if (s.verbose) std::cout << "  Comupte engine is set to Q-Chem\n";
    } else {
      // The adjustments are tried before "-h", because "-homo_adj_mol1" also begins with "-h" and
      // would otherwise end the scan with the usage text.
      const IntOption* adjustment = nullptr;
      for (const IntOption& option : kAdjustmentOptions) {
        if (matches(arg, option.name)) {
          adjustment = &option;
          break;
        }
      }
      if (adjustment) {
        if (!has_values(i, 1)) return refuse(std::string("Missing value for option ") + adjustment->name);
        int value = 0;
        // The index moves onto the value here, so argv[i] in the refusal is the text that failed
        // to parse.
        if (clib::leading_int(argv[++i], &value) == 0)
          return refuse(std::string("Invalid value '") + argv[i] + "' for option " + adjustment->name +
                        ": expected an integer");
        s.*(adjustment->field) = value;
        if (s.verbose) std::cout << "  " << adjustment->name << " = " << value << "\n";
      } else if (matches(arg, "-h") || matches(arg, "--help")) {
        result.action = CommandLineAction::kUsage;
        return result;
      } else if (matches(arg, "--version")) {
        result.action = CommandLineAction::kVersion;
        return result;
      } else {
        return refuse(std::string("Unknown option ") + arg);
      }
    }
  }
  if (!inputs_given) return refuse("Neither -inp nor -batch names the files to read");
  return result;
}

}  // namespace vv
