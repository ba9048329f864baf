#include "exit_status.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "mo_units.h"
#include "recio/recio.h"
#include "run_sequence.h"
#include "vantor/ioscr.h"
#include "vantor/matrix_files.h"
#include "vantor/report.h"

namespace {

bool report_open() { return recio::is_connected(vantor::kReportUnit); }

// What a refused run leaves: removed before its message is written, since
// a message to a closed pipe ends the process.
void remove_what_the_run_left() {
  vantor::discard_results();
  vantor::remove_scratch_files();
  release_mo_files();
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
  remove_what_the_run_left();
  report_refusal(text);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

int run_to_status(const TwoStateSettings& s) {
  recio::throw_on_stop(true);
  // Vantor's stops remove its own scratch files and results first.
  vantor::on_stop(release_mo_files);
  bool complete = false;
  const long reported = vantor::failures_reported();
  try {
    run_two_state(s);
    complete = true;
  } catch (const recio::Stopped&) {
    // The I/O layer's own stop wrote its line on standard error only.
    if (vantor::failures_reported() == reported) {
      const std::string text = "recio: " + recio::last_error();
      remove_what_the_run_left();
      report_refusal(text);
    }
  } catch (const std::bad_alloc&) {
    refuse_unexpected("VANTOR_TWOSTATE: NOT ENOUGH MEMORY");
  } catch (const std::exception& e) {
    refuse_unexpected(std::string("VANTOR_TWOSTATE: ") + e.what());
  }
  // Every failure above has removed what the run left before its message.
  if (!complete) return vantor::kFailureStatus;
  release_mo_files();
  return 0;
}
