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

// Both files of a result are created before either is written; when one
// cannot be created or written, neither is left behind.
//
// Batch: announces each file before it is created, then writes the group
// count, and per group its size and one line per entry: coupling, base
// names of the three files, p1, p2. A failure is a RunFailure with status 1.
void write_batch_results(const BatchList& list, const std::vector<double>& hole,
                         const std::vector<double>& electron);

// Single mode: one "%10.3f meV" line in each file, each announced once
// created. A failure is a RunFailure with status 255.
void write_single_results(double hole, double electron);

}  // namespace vv
