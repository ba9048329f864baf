// Opening the molecular model's input files: only a regular file is read.
// A pipe would block the reader (a FIFO already at its opening) and a device
// such as /dev/zero need never end, so both are refused by name before
// anything is read. The test and the read are one open (the file is read
// whole at once: these files are small), so nothing can be put at the name
// in between.
#pragma once

#include <sstream>
#include <string>

namespace molecule_detail {

// The file's text, to be read as a stream. Throws std::runtime_error:
// `cannot_open`, a colon and the system's reason when the file is missing or
// unreadable; "<kind> <file> is not a regular file" for anything else (a
// pipe, a device, a folder).
std::istringstream open_regular(const std::string& file, const std::string& cannot_open, const std::string& kind);

}  // namespace molecule_detail
