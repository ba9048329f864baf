// The edge of vantor_twostate: how every end of a run becomes its exit
// status.
//
// `run_to_status` runs `run_two_state` with the I/O layer's stops thrown
// (recio::throw_on_stop) and caught here, so that one rule holds for every
// refusal, whichever layer finds it:
//   0  the run completed and its result files are in place;
//   1  anything else: a refusal of the program (its message on the report
//      and as one line on standard error), a stop of the I/O layer (a cut
//      or damaged file, a failed write: the layer's line on standard error
//      and the same text on the report), or a failure of memory.
// After a refusal the scratch files are gone, the MO files are closed, no
// temporary file is left (of the results or of Vantor's matrix files) and
// the earlier files are as they were.
#pragma once

#include "command_line.h"

int run_to_status(const TwoStateSettings& s);
