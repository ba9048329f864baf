// The run of vantor_twostate: Vantor's main sequence through the
// multipole-moment step, with the command line's settings put into the
// state records where Vantor's own run leaves their start values (the
// charge before the electron count, the multiplicities before the report
// shows them), then the two-state checks and entry, the result files
// completed, Vantor's closing date line and the closing of all files, and
// last every result of the run (Vantor's matrix files and the two-state
// files) put in place at once.
//
// The MO files and the result files are connected as soon as the keyword
// record has said how the MO files are read: a file that cannot serve is
// refused before the integrals are computed.
//
// `run_two_state` ends early only through a stop of the I/O layer (a
// refusal of the program, or the layer's own error stop); `run_to_status`
// (exit_status.h) is the program's edge around it.
#pragma once

#include "command_line.h"

void run_two_state(const TwoStateSettings& s);
