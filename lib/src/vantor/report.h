// The report of a Vantor run and the program's way of stopping on a failure.
//
// Logical units: 1 the input file, 2 the basis file, 3 the report, 6 the
// standard output unit (attached to "soint"), 11-13 the scratch store.
//
// `report` writes one record on the report as given (callers put the blank
// of column 1 themselves); `report_free` writes a free-format record (one
// blank, then the text). Neither writes anything while the report is not
// open, so an early failure never creates a stray default file.
//
// `fail` is the one exit for every failure the program detects: its lines
// go to the report exactly as given, the non-empty ones (trimmed, joined
// by one blank) as one line on standard error (none when all are blank),
// the scratch files of the run are removed, every unit is flushed, and the
// process ends with status 1.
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

[[noreturn]] void fail(std::initializer_list<std::string_view> lines);
[[noreturn]] void fail(const std::string& line);
// `fail` with one free-format record: a blank, then the text.
[[noreturn]] void fail_free(std::string_view text);

// The single stderr line `fail` writes for these report lines.
std::string failure_line(std::initializer_list<std::string_view> lines);

}  // namespace vantor
