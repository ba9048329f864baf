// Batch mode: every entry of a list file computed in one parallel loop, the
// results written to "VH.dat" and "VL.dat" in list order.
#pragma once

#include <string>
#include <vector>

namespace vv {

// Reads and checks the whole list first, then runs calc_J for all entries
// on the OpenMP runtime's default number of threads, each entry taken by
// the next free thread, in list order, and computed on that thread alone.
// A failing entry stops the entries after it; the failure of the first failing
// entry in list order is thrown on the calling thread, naming the entry, and
// no result file is written.
void run_batch(const std::string& list_file, int engine, const std::string& extension, bool verbose,
               const std::vector<int>& homo_list, const std::vector<int>& lumo_list);

}  // namespace vv
