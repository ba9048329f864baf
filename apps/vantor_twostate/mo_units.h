// The inputs of vantor_twostate beyond Vantor's own: the MO files of states
// I and II on units 4 and 5 (text for Gaussian and Turbomole, framed binary
// records for deMon, as mosrc says).
//
// Every input is read only when it is a regular file: a pipe would block
// the run and a device feed it without end, so either is refused by name
// (`require_regular_file`, also used for vantor.inp and vantor_basis).
//
// One file cannot stand on two units: when both states are given the same
// file, unit 5 gets a private copy of it in the temporary directory, which
// messages name as the file it copies; `release_mo_files` closes both units
// and removes the copy, however the run ended. A file that cannot be opened
// stops the run with a message naming it.
#pragma once

#include <string>

#include "command_line.h"

// Stops the run unless `file` is a regular file; `role` opens the message
// ("THE INPUT FILE").
void require_regular_file(const std::string& file, const std::string& role);

void connect_mo_files(const TwoStateSettings& s);
void release_mo_files();
