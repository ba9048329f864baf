// Names and writing of qev_overlap's output files.
//
// Names are built as strings of any length. A result file holds the count
// of couplings as "%lu" and one "%12.3f meV" line per coupling (given in eV,
// written in meV). Each is written to a temporary file beside its name and
// renamed into place only when complete, so a run that fails leaves the
// earlier file as it was and never a partial one; write_result_files renames
// the pair only when both are complete. A file that cannot be created or
// fully written throws std::runtime_error naming it.
#pragma once

#include <string>
#include <vector>

// "mol<postfix>_<pdb>": the PDB file of all placed molecules of a run.
std::string pdb_output_name(int postfix, const std::string& pdb);
// "VH<postfix>.dat" and "VL<postfix>.dat".
std::string hole_result_name(int postfix);
std::string electron_result_name(int postfix);

void write_result_file(const std::string& path, const std::vector<double>& couplings_ev);
// Both files or neither: the earlier pair stays when either cannot be
// written.
void write_result_files(const std::string& hole, const std::vector<double>& first_ev,
                        const std::string& electron, const std::vector<double>& last_ev);
