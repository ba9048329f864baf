// The optional HOMO and LUMO adjustment lists "H_adj.inp" and "L_adj.inp":
// a count on the first line, then one adjustment per line.
#pragma once

#include <string>
#include <vector>

namespace vv {

inline constexpr const char* kHomoAdjustmentFile = "H_adj.inp";
inline constexpr const char* kLumoAdjustmentFile = "L_adj.inp";

// Reads the list in `path`; a file that cannot be opened gives an empty list
// and prints nothing. The values are echoed on standard output, each after a
// blank, then a line end; `kind` ("HOMO" or "LUMO") names the list in the
// verbose heading. Refused (RunFailure naming the file and line): a count
// or value line that is not one integer, a negative count, fewer values
// than the count announces (a short list would hand out values that were
// never written), and a path that is not a regular file.
std::vector<int> read_adjustment_list(const std::string& path, const char* kind, bool verbose);

}  // namespace vv
