// The result files of vantor_twostate: the MO listing (unit 7) and the alpha
// and beta two-state overlap tables (units 9 and 10).
//
// Each is written to a fresh temporary file in the folder of its final name
// (clib::create_temp_beside: ".<name>.XXXXXX", created new, never through a
// link) and renamed over that name only when the run is complete, so a run
// that is refused or stopped leaves the earlier results as they were and
// never a partial file. The report "vantor.out" and "soint" are Vantor's and
// are written as the run goes.
//
// `open_result_files` refuses, before any work, a name that cannot take the
// result: a folder or device in its place, a file the user may not write, a
// folder that does not exist, and a name that is also one of the run's
// other files (an MO file, Vantor's input, basis, report, matrix or scratch
// files, another result), which the rename would destroy. Every refusal is
// " ERROR TRYING TO OPEN THE FILE <name>: <reason>".
//
// `close_result_files` closes the three units (what is still buffered is
// written then); `publish_result_files` closes what is open and renames the
// files into place. A write or rename that fails stops the run with " ERROR
// TRYING TO WRITE IN THE FILE <name>: <reason>". `discard_result_files`
// closes the units and removes what is left of the temporary files (any
// number of times).
// `with_result_names` puts the final names for the temporary ones into a
// message of the I/O layer.
#pragma once

#include <string>

#include "command_line.h"

void open_result_files(const TwoStateSettings& s);
void close_result_files();
void publish_result_files();
void discard_result_files();
std::string with_result_names(std::string text);
