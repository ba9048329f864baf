// The ethylene dimer of tests/data/ethylene-dimer/ as the files each engine
// reads. No program here writes Gaussian logs or ORCA files, so those are
// written from the checkpoints' numbers; the checkpoints are copied as they
// are (they serve as Gaussian and, with their overlap section, as Q-Chem
// formatted checkpoints).
#pragma once

#include <string>

#include "triple_files.h"

namespace vv_test {

inline constexpr const char* kEthyleneHole = "   395.922 meV\n";
inline constexpr const char* kEthyleneElectron = "   523.164 meV\n";

// <dir>/<prefix>dimer, mon1, mon2 in the engine's layout; returns the names
// to give the program (relative to `dir` when `relative`).
vv_fixture::TripleNames write_ethylene(const std::string& dir, vv_fixture::Layout layout,
                                       const std::string& prefix = "", bool relative = true);

// The source checkpoint of one calculation ("dimer", "mon1", "mon2").
std::string ethylene_checkpoint(const std::string& which);

}  // namespace vv_test
