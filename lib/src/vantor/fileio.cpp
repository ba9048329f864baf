#include "vantor/fileio.h"

#include <string>

#include "recio/format.h"
#include "recio/recio.h"
#include "vantor/ioscr.h"
#include "vantor/matrix_files.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/result_units.h"

namespace vantor {
namespace {

std::string_view without_trailing_blanks(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

void open_output(int unit, const char* name) {
  if (recio::try_open(unit, name, recio::OpenSpec::text(recio::OpenStatus::Replace)) != recio::Iostat::Ok)
    fail(std::string(" ERROR TRYING TO OPEN THE FILE ") + name + ": " + recio::last_reason());
}

// Only a regular file is read: a FIFO would hold the run, a device such as
// /dev/zero would be read without end.
void open_input(int unit, const char* name) {
  if (!recio::inquire_file(name).exists) fail(std::string(" THE FILE ") + name + " CANNOT BE FOUND");
  if (recio::try_open(unit, name, recio::OpenSpec::text(recio::OpenStatus::Input)) != recio::Iostat::Ok)
    fail(std::string(" ERROR TRYING TO OPEN THE FILE ") + name + ": " + recio::last_reason());
}

// A unit whose last bytes do not reach its file is a failed write.
void close_or_fail(int unit) {
  const auto info = recio::inquire(unit);
  if (info && recio::try_close(unit, recio::CloseStatus::Keep) != recio::Iostat::Ok) fail_write_on(unit, info->file);
}

}  // namespace

void fileio(std::string_view option) {
  const std::string_view opt = without_trailing_blanks(option);
  if (opt == "OPEN PERMANENT FILES") {
    // The report first, so that a missing input file is reported there.
    discard_results();  // what an earlier run in this process left unfinished
    open_output(kReportUnit, kReportFile);
    // A result like the matrix files: a run that stops keeps the earlier
    // table, and one that stops before any integral leaves none.
    open_result_unit(kSointUnit, kSointFile);
    open_input(kInputUnit, kInputFile);
    open_input(kBasisUnit, kBasisFile);
  } else if (opt == "OPEN MOS PERMANENT FILES") {
    cfileio.fname(11) = "ioso.scr";
    cfileio.fname(12) = "iomom.scr";
    cfileio.fname(13) = "iopm.scr";
  } else if (opt == "CLOSE ALL FILES") {
    // Every output complete before any result takes its name; the report
    // last, so that it takes the message of another that fails.
    for (int unit = 1; unit <= 10; ++unit)
      if (unit != kReportUnit) {
        close_result_unit(unit);
        close_or_fail(unit);
      }
    close_or_fail(kReportUnit);
    publish_results();
    remove_scratch_files();
  } else {
    report(recio::fit(" UNKNOWN OPTION " + std::string(option), 80));
  }
}

}  // namespace vantor
