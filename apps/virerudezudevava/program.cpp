/*
 * Turns a command line into one batch or single calculation and an exit status. Usage, version and
 * refused options return before the adjustment lists are read. A failure inside the run travels as
 * an exception to the one try block, where report_failure supplies the status.
 */
#include "program.h"

#include <cstdio>
#include <iostream>

#include "adjustment_lists.h"
#include "batch_run.h"
#include "clib/tvutil_banner.h"
#include "clib/tvutil_strings.h"
#include "command_line.h"
#include "run_failure.h"
#include "single_run.h"
#include "usage_text.h"

namespace vv {

namespace {

// Both lists are read before the mode is chosen, so an exception from reading them ends a single
// run too.
void run(const RunSettings& s) {
  const std::vector<int> homo = read_adjustment_list(kHomoAdjustmentFile, "HOMO", s.verbose);
  const std::vector<int> lumo = read_adjustment_list(kLumoAdjustmentFile, "LUMO", s.verbose);
  if (s.batch) {
    run_batch(s.list_file, s.engine, s.extension, s.verbose, homo, lumo);
  } else {
    run_single(s);
  }
}

}  // namespace

int run_virerudezudevava(int argc, const char* const* argv) {
  if (argc < 2) {
    // With argc 0, argv[0] is a null pointer, so an empty name stands in for it.
    print_usage(program_name_of(argc > 0 ? argv[0] : ""));
    return 0;
  }
  const CommandLine cl = parse_command_line(argc, argv);
  const RunSettings& s = cl.settings;
  switch (cl.action) {
    case CommandLineAction::kUsage:
      print_usage(s.program_name);
      return 0;
    case CommandLineAction::kVersion:
      print_TAVRO_version();
      return 0;
    case CommandLineAction::kRefused:
      // Flushed first so that earlier output stays ahead of the refusal when both streams share a
      // terminal.
      std::cout.flush();
      std::fprintf(stderr, "%s\n", cl.refusal.c_str());
      std::fflush(stderr);
      print_usage(s.program_name);
      return 1;
    case CommandLineAction::kRun:
      break;
  }

  std::cout << "*** Perform Virerudezudevava Calculation...\n";
  if (s.verbose) {
    if (s.batch) {
      std::printf("INFO: Parameters: -batch %s\n\n", s.list_file.c_str());
    } else {
      std::printf("INFO: Parameters: -inp %s %s %s\n\n", s.dimer_file.c_str(),
                  s.monomer1_file.c_str(), s.monomer2_file.c_str());
    }
  }
  try {
    run(s);
  } catch (const RunFailure& failure) {
    return report_failure(failure);
  } catch (const std::exception& e) {
    // Anything else (an allocation that cannot be met) still ends in order.
    return report_failure(RunFailure(__LINE__, format_string("%s\n", e.what())));
  }
  if (s.verbose) std::cout << "*** Successfully done.\n";
  std::cout.flush();
  return 0;
}

}  // namespace vv
