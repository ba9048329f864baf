// The command line of vantor_twostate: the two-state settings that no input
// file of Vantor carries, the two MO files, and the names of the listing
// and overlap files.
//
//   vantor_twostate --mult1 M1 --mult2 M2 [--charge Q] [--alpha-major1]
//                   [--alpha-major2] [--isdisc 0|2] [--listing FILE]
//                   [--alpha-overlap FILE] [--beta-overlap FILE]
//                   MOFILE1 MOFILE2
//
// `parse_command_line` returns false with a message (and the usage text)
// for anything else: unknown options, missing or non-integer values, a
// selector other than 0 or 2, not exactly two MO files.
#pragma once

#include <string>
#include <vector>

struct TwoStateSettings {
  int charge = 0;
  int mult1 = 0, mult2 = 0;
  bool lamaj1 = false, lamaj2 = false;
  int isdisc = 0;
  std::string mo_file1, mo_file2;
  std::string listing = "vantor_mos.lst";
  std::string alpha_overlap = "vantor_alpha.ovl";
  std::string beta_overlap = "vantor_beta.ovl";
};

bool parse_command_line(const std::vector<std::string>& args, TwoStateSettings& s, std::string& message);

extern const char* const kTwoStateUsage;
