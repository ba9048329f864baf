// The report of a Vantor run and the program's way of stopping on a failure.
//
// Logical units: 1 the input file, 2 the basis file, 3 the report, 6 the
// standard output unit (attached to "soint"), 11-13 the scratch store.
//
// `report` writes one record on the report as given (callers put the blank
// of column 1 themselves); `report_free` writes a free-format record (one
// blank, then the text). Neither writes anything while the report is not
// open, so an early failure never creates a stray default file. A report
// that cannot take a record is a failed write (`fail_write_on`).
//
// `fail` is the one exit for every failure the program detects: first the
// scratch files of the run are removed, and its results that are not yet
// in place too (with what a program built on the run gave `on_stop`), so
// that a message to a closed pipe, which ends the process, leaves nothing
// behind; then its lines go to the report exactly as given (as far as it
// takes them), the non-empty ones (trimmed, joined by one blank) as one
// line on standard error (none when all are blank), every unit is flushed
// as far as it goes, and the process ends with status 1.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantor {

inline constexpr int kInputUnit = 1;
inline constexpr int kBasisUnit = 2;
inline constexpr int kReportUnit = 3;
inline constexpr int kSointUnit = 6;
inline constexpr int kFailureStatus = 1;

void report(std::string_view line);
void report_free(std::string_view text);

// An end of file where a record is required keeps the I/O layer's status.
inline constexpr int kEndOfFileStatus = 2;

[[noreturn]] void fail(std::initializer_list<std::string_view> lines);
[[noreturn]] void fail(const std::string& line);
// `fail` with one free-format record: a blank, then the text.
[[noreturn]] void fail_free(std::string_view text);

// `fail` for a unit whose file did not take what was written to it (the
// last reason of the I/O layer): " ERROR TRYING TO WRITE IN THE FILE
// <file>: <cause>". The unit is closed first, keeping what reached the
// file, so that a report that fails takes nothing more and the message
// stands on standard error alone.
[[noreturn]] void fail_write_on(int unit, const std::string& file);

// Where in an input file a refusal lies, added after the message: " OF
// <file>" after a text that names the line already, " (LINE <n> OF
// <file>)" after one that does not.
std::string of_file(std::string_view file);
std::string at_line(long n, std::string_view file);

// `fail` for an end of file where a record is required: an empty line and
// " END OF FILE <file> AFTER LINE <n>: <cause>" (n the records read; " AT
// ITS START" for none), status kEndOfFileStatus.
[[noreturn]] void fail_end_of_file(std::string_view file, long records, std::string_view cause);

// How many stops of this process came through `fail` (their message on the
// report and standard error already): a caller that catches the thrown
// stops tells them from the I/O layer's own, which wrote only their line on
// standard error.
long failures_reported();

// What a program built on the run removes at every `fail`, after the
// run's own scratch files and results (one; a later call replaces it).
void on_stop(void (*cleanup)());

// The single stderr line `fail` writes for these report lines.
std::string failure_line(std::initializer_list<std::string_view> lines);

}  // namespace vantor
