#include "exit_status.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "mo_units.h"
#include "recio/recio.h"
#include "result_files.h"
#include "run_sequence.h"
#include "vantor/ioscr.h"
#include "vantor/report.h"

namespace {

// The report line of a refusal that did not pass through `vantor::fail`:
// written here with the layer's own operations, which return on failure
// (the report itself may be the file that failed).
void report_refusal(const std::string& text) {
  if (recio::is_connected(vantor::kReportUnit)) {
    recio::try_write_record(vantor::kReportUnit, "");
    recio::try_write_record(vantor::kReportUnit, " " + text);
  }
}

// A failure that is not a stop: the program's own form, report and
// standard error.
void refuse_unexpected(const std::string& text) {
  report_refusal(text);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

int run_to_status(const TwoStateSettings& s) {
  recio::throw_on_stop(true);
  bool complete = false;
  try {
    run_two_state(s);
    complete = true;
  } catch (const recio::Stopped& stop) {
    // The program's own refusals (`vantor::fail`) have written their
    // message; the layer's error stop only its line on standard error.
    if (stop.status != vantor::kFailureStatus) report_refusal("recio: " + with_result_names(recio::last_error()));
  } catch (const std::bad_alloc&) {
    refuse_unexpected("VANTOR_TWOSTATE: NOT ENOUGH MEMORY");
  } catch (const std::exception& e) {
    refuse_unexpected(std::string("VANTOR_TWOSTATE: ") + e.what());
  }
  release_mo_files();
  if (complete) return 0;
  discard_result_files();
  vantor::remove_scratch_files();
  return vantor::kFailureStatus;
}
