// Results written record by record on a logical unit: "soint" (unit 6) and
// the result files of a program built on the run.
//
// `open_result_unit(unit, name)` connects the unit to a fresh temporary
// file beside `name` (clib::ReplacedFile: ".<name>.XXXXXX", created new,
// never through a link), under `name` itself, so that every message of the
// I/O layer names the file the user asked for. It stops the run with
// " ERROR TRYING TO OPEN THE FILE <name>: <cause>" when the file cannot be
// made (a folder at the name, a file the user may not write, a folder that
// does not take a new file).
//
// `close_result_unit(unit)` completes the file (what is still buffered is
// written, then it is synced to the disk) and holds it with the run's other
// results (matrix_files.h), which put it in place together at the end of
// the run; a unit that holds no result is left alone. A write that fails
// stops the run with " ERROR TRYING TO WRITE IN THE FILE <name>: <cause>".
//
// `discard_result_units` closes every result unit still open and removes
// its temporary file; the name keeps its earlier file (any number of times;
// discard_results calls it).
#pragma once

#include <string>

namespace vantor {

void open_result_unit(int unit, const std::string& name);
void close_result_unit(int unit);
void discard_result_units();

}  // namespace vantor
