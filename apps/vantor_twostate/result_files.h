// The result files of vantor_twostate: the MO listing (unit 7) and the alpha
// and beta two-state overlap tables (units 9 and 10).
//
// Each is written to a fresh temporary file in the folder of its final name
// (clib::ReplacedFile: ".<name>.XXXXXX", created new, never through a link),
// its unit connected to the temporary under the final name, so that every
// message of the I/O layer names the file the user asked for. The report
// "vantor.out" and "soint" are Vantor's and are written as the run goes.
//
// `open_result_files` refuses, before any work, a name that cannot take the
// result: a folder or device in its place, a file the user may not write, a
// folder that does not exist, and a name that is also one of the run's
// other files (an MO file, Vantor's input, basis, report, matrix or scratch
// files, another result), which the rename would destroy. Every refusal is
// " ERROR TRYING TO OPEN THE FILE <name>: <reason>".
//
// `close_result_files` completes the three files (what is still buffered is
// written, then each is synced to the disk) and hands them to Vantor's end
// of the run, which puts them in place together with its matrix files once
// "soint" and the report are closed too (vantor/matrix_files.h). A write
// that fails stops the run with " ERROR TRYING TO WRITE IN THE FILE <name>:
// <reason>". `discard_result_files` closes the units and removes what is
// left of the temporary files (any number of times).
#pragma once

#include "command_line.h"

void open_result_files(const TwoStateSettings& s);
void close_result_files();
void discard_result_files();
