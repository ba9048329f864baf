#include "exit_status.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <new>
#include <string>

#include "mo_units.h"
#include "recio/recio.h"
#include "result_files.h"
#include "run_sequence.h"
#include "vantor/ioscr.h"
#include "vantor/matrix_files.h"
#include "vantor/report.h"

namespace {

bool report_open() { return recio::is_connected(vantor::kReportUnit); }

// The last line of the report that is not blank, as it stands on disk.
std::string last_report_line() {
  const auto info = recio::inquire(vantor::kReportUnit);
  std::ifstream in(info->file);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find_first_not_of(' ') != std::string::npos) last = line;
  return last;
}

// A stop with the I/O layer's status comes from the layer's error stop,
// which wrote its line on standard error only, or from Vantor's refusal of
// an end of file, which wrote its message on the report as well.
bool message_on_report() {
  if (!report_open()) return true;  // nowhere to write it
  try {
    recio::flush(vantor::kReportUnit);
  } catch (const recio::Stopped&) {
    return true;  // the report itself cannot be written
  }
  return last_report_line().rfind(" END OF FILE ", 0) == 0;
}

// The report line of a refusal that did not pass through `vantor::fail`,
// written with the layer's operations that return on failure.
void report_refusal(const std::string& text) {
  if (!report_open()) return;
  recio::try_write_record(vantor::kReportUnit, "");
  recio::try_write_record(vantor::kReportUnit, " " + text);
}

// A failure that is not a stop, in the program's own form: the report and
// one line on standard error.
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
    if (stop.status != vantor::kFailureStatus && !message_on_report())
      report_refusal("recio: " + recio::last_error());
  } catch (const std::bad_alloc&) {
    refuse_unexpected("VANTOR_TWOSTATE: NOT ENOUGH MEMORY");
  } catch (const std::exception& e) {
    refuse_unexpected(std::string("VANTOR_TWOSTATE: ") + e.what());
  }
  release_mo_files();
  if (complete) return 0;
  // What Vantor's own refusals remove, a stop of the layer leaves.
  discard_result_files();
  vantor::discard_results();
  vantor::remove_scratch_files();
  return vantor::kFailureStatus;
}
