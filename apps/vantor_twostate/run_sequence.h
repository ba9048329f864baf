// The run of vantor_twostate: Vantor's main sequence through the
// multipole-moment step, with the command line's settings put into the
// state records where Vantor's own run leaves their start values (the
// charge before the electron count, the multiplicities before the report
// shows them), then the two-state checks and entry, then Vantor's closing
// date line and the closing of all files. Failures stop the process
// through Vantor's failure stop (report, one stderr line, status 1).
#pragma once

#include "command_line.h"

void run_two_state(const TwoStateSettings& s);
