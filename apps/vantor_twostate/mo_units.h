// The inputs of vantor_twostate beyond Vantor's own: the MO files of states
// I and II on units 4 and 5 (text for Gaussian and Turbomole, framed binary
// records for deMon, as mosrc says).
//
// They are opened for reading only, and only as regular files: a pipe would
// block the run and a device feed it without end, so either is refused by
// name, as a missing file is, with the reason.
//
// One file cannot stand on two units: when both states are given the same
// file, unit 5 gets a private copy of it in the temporary directory, which
// messages name as the file it copies; `release_mo_files` closes both units
// and removes the copy, however the run ended (and the end of the process
// removes it too, by exit() or a terminating signal).
#pragma once

#include "command_line.h"

void connect_mo_files(const TwoStateSettings& s);
void release_mo_files();
