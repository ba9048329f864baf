// Single mode: one dimer and its monomers, results in "VH-one.inf" and
// "VL-one.inf".
#pragma once

#include "run_settings.h"

namespace vv {

// Failures are thrown as RunFailure: those of calc_J before either file is
// touched (status 1), a result file that cannot be created with status 255.
void run_single(const RunSettings& settings);

}  // namespace vv
