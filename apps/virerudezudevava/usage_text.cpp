/*
 * Writes the help screen to standard output: the title box first, then the options and examples as
 * one chained stream expression. The caller's program name goes into the usage line and the three
 * examples, so they can be typed as shown.
 */
#include "usage_text.h"

#include <iostream>

#include "clib/tvutil_banner.h"

namespace vv {

void print_usage(const std::string& program_name) {
  print_TAVRO_title();
  std::cout << "Perform Virerudezudevava Calculation\n"
            << "\n"
            << "Usage: " << program_name << " [opts]\n"
            << "  -inp 2mol.log mol1.log mol2.log : input three gaussian log files\n"
            << "  -batch filelist.dat             : count in 1st line, three files in each line\n"
            << "  -orca                           : set flag to treat ORCA output files\n"
            << "  -qchem                          : set flag to treat Q-Chem output files\n"
            << "  -homo_adj_mol1 n                : set HOMO adjustment for mol1\n"
            << "  -lumo_adj_mol1 n                : set LUMO adjustment for mol1\n"
            << "  -homo_adj_mol2 n                : set HOMO adjustment for mol2\n"
            << "  -lumo_adj_mol2 n                : set LUMO adjustment for mol2\n"
            << "\n"
            << "e.g.: \n"
            << "  " << program_name << "\n"
            << "  " << program_name << " -inp 2mol.log mol1.log mol2.log\n"
            << "  " << program_name << " -orca -inp 2mol.out mol1.out mol2.out\n"
            << "\n";
  // The text ends in plain newlines, which need not flush, so this pushes it out before the caller
  // goes on.
  std::cout.flush();
}

}  // namespace vv
