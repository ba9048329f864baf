#include "vantor/report.h"

#include <cstdio>

#include "recio/recio.h"
#include "vantor/ioscr.h"
#include "vantor/matrix_files.h"

namespace vantor {

void report(std::string_view line) {
  if (recio::is_connected(kReportUnit) && recio::try_write_record(kReportUnit, line) != recio::Iostat::Ok)
    fail_write_on(kReportUnit, recio::inquire(kReportUnit)->file);
}

void report_free(std::string_view text) { report(" " + std::string(text)); }

std::string failure_line(std::initializer_list<std::string_view> lines) {
  std::string joined;
  for (std::string_view l : lines) {
    const auto b = l.find_first_not_of(' ');
    if (b == std::string_view::npos) continue;
    const auto e = l.find_last_not_of(' ');
    if (!joined.empty()) joined += ' ';
    joined.append(l.substr(b, e - b + 1));
  }
  return joined;
}

namespace {

static_assert(kEndOfFileStatus == recio::kErrorStopStatus);

long reported_stops = 0;
void (*program_cleanup)() = nullptr;

[[noreturn]] void stop_with(std::initializer_list<std::string_view> lines, int status) {
  ++reported_stops;
  // What the run leaves goes before a word is written: a message to a
  // closed pipe ends the process there.
  remove_scratch_files();
  discard_results();
  if (program_cleanup != nullptr) program_cleanup();
  // A report that cannot take the message changes neither it nor the
  // status: the message stands on standard error.
  // On its file before standard error is tried, so that a closed pipe
  // there ends the process with the report complete.
  if (recio::is_connected(kReportUnit)) {
    bool taken = true;
    for (std::string_view l : lines)
      if (taken) taken = recio::try_write_record(kReportUnit, l) == recio::Iostat::Ok;
    if (taken) recio::try_flush(kReportUnit);
  }
  const std::string line = failure_line(lines);
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  recio::stop(status);
}

}  // namespace

void fail(std::initializer_list<std::string_view> lines) { stop_with(lines, kFailureStatus); }

long failures_reported() { return reported_stops; }

void on_stop(void (*cleanup)()) { program_cleanup = cleanup; }

std::string of_file(std::string_view file) { return " OF " + std::string(file); }

std::string at_line(long n, std::string_view file) { return " (LINE " + std::to_string(n) + of_file(file) + ")"; }

void fail_end_of_file(std::string_view file, long records, std::string_view cause) {
  const std::string where = records > 0 ? " AFTER LINE " + std::to_string(records) : std::string(" AT ITS START");
  stop_with({"", " END OF FILE " + std::string(file) + where + ": " + std::string(cause)}, kEndOfFileStatus);
}

// The element named as a view: from {line} alone clang would choose this
// overload again (endless recursion) where GCC takes the list.
void fail(const std::string& line) { fail({std::string_view(line)}); }

void fail_free(std::string_view text) { fail(" " + std::string(text)); }

void fail_write_on(int unit, const std::string& file) {
  const std::string reason = recio::last_reason();
  recio::try_close(unit);
  fail(" ERROR TRYING TO WRITE IN THE FILE " + file + ": " + reason);
}

}  // namespace vantor
