// The result files: "VH.dat"/"VL.dat" of a batch, "VH-one.inf"/"VL-one.inf"
// of a single run.
#pragma once

#include <string>
#include <vector>

#include "batch_list.h"

namespace vv {

inline constexpr const char* kBatchHoleFile = "VH.dat";
inline constexpr const char* kBatchElectronFile = "VL.dat";
inline constexpr const char* kSingleHoleFile = "VH-one.inf";
inline constexpr const char* kSingleElectronFile = "VL-one.inf";

// Announces the file, then writes the group count, and per group its size and
// one line per entry: coupling, base names of the three files, p1, p2.
// A file that cannot be created is a RunFailure with status 1.
void write_batch_result(const std::string& path, const BatchList& list,
                        const std::vector<double>& couplings);

// Writes one "%10.3f meV" line, then announces the file. A file that cannot
// be created is a RunFailure with status 255.
void write_single_result(const std::string& path, double coupling);

}  // namespace vv
