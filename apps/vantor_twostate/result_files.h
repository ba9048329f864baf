// The result files of vantor_twostate: the MO listing (unit 7) and the alpha
// and beta two-state overlap tables (units 9 and 10).
//
// Each is written record by record on its unit to a fresh temporary file
// beside its name (vantor/result_units.h), as Vantor's "soint" is; the
// report "vantor.out" is Vantor's and is written as the run goes.
//
// `open_result_files` refuses, before any work, a name that cannot take the
// result: a folder or device in its place, a file the user may not write, a
// folder that does not exist, and a name that is also one of the run's
// other files (an MO file, Vantor's input, basis, report, soint, matrix or
// scratch files, another result), which the rename would destroy. Every
// refusal is " ERROR TRYING TO OPEN THE FILE <name>: <reason>".
//
// Vantor's end of the run ("CLOSE ALL FILES") completes the three with its
// other units, while the report can still take a failure, and puts them in
// place together with "soint" and its matrix files; a failed run removes
// their temporaries with Vantor's (vantor::discard_results).
#pragma once

#include "command_line.h"

void open_result_files(const TwoStateSettings& s);
