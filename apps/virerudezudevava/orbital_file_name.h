#pragma once

#include <string>

namespace vv {

// The orbital file that belongs to an output file: the name up to its last
// '.' (searched in the whole name, directory part included) followed by
// `extension`; a name without any '.' gets the extension appended.
std::string orbital_file_name(const std::string& name, const std::string& extension);

}  // namespace vv
