// The whole run of tavro_virerudezudevava, from the command line to the exit
// status.
#pragma once

namespace vv {

// Parses the options, reads the adjustment lists, runs single or batch mode
// and returns the exit status: 0 on success and for the usage and version
// texts, 1 for failures (and for an option whose values are missing), 255
// when a single-mode result file cannot be created.
int run_virerudezudevava(int argc, const char* const* argv);

}  // namespace vv
