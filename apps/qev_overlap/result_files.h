// Names and writing of qev_overlap's output files.
//
// Names are built as strings of any length. write_result_file writes the
// count of couplings as "%lu" and one "%12.3f meV" line per coupling (given
// in eV, written in meV); a file that cannot be created or fully written
// throws std::runtime_error naming it, and a partly written file is removed.
#pragma once

#include <string>
#include <vector>

// "mol<postfix>_<pdb>": the PDB file of all placed molecules of a run.
std::string pdb_output_name(int postfix, const std::string& pdb);
// "VH<postfix>.dat" and "VL<postfix>.dat".
std::string hole_result_name(int postfix);
std::string electron_result_name(int postfix);

void write_result_file(const std::string& path, const std::vector<double>& couplings_ev);
