// What the command line decides for one run.
#pragma once

#include <string>

namespace vv {

enum Engine : int { kGaussian = 1, kOrca = 2, kQChem = 3 };

struct RunSettings {
  bool verbose = false;
  bool batch = false;
  std::string dimer_file;
  std::string monomer1_file;
  std::string monomer2_file;
  std::string list_file;
  int engine = kGaussian;
  std::string extension = ".fchk";
  int h1 = 0;  // HOMO adjustment of monomer 1
  int l1 = 0;  // LUMO adjustment of monomer 1
  int h2 = 0;
  int l2 = 0;
  std::string program_name;
};

}  // namespace vv
