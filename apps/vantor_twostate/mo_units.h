// Connecting the two-state units: the MO files of states I and II to units
// 4 and 5 (text for Gaussian and Turbomole, framed binary records for
// deMon, as mosrc says), the listing and the overlap tables to units 7, 9
// and 10 (created anew).
//
// One file cannot stand on two units: when both states are given the same
// file, unit 5 gets a private copy of it in the temporary directory, which
// is removed when the process ends. A file that cannot be opened stops the
// run with a message naming it.
#pragma once

#include "command_line.h"

void connect_two_state_units(const TwoStateSettings& s);
