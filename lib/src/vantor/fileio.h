// The fixed files of a run, all in the working directory:
//   "OPEN PERMANENT FILES": unit 3 "vantor.out" (the report) is created
//     empty, unit 6 (the standard output unit) is connected to a new file
//     beside "soint", which is a result (result_units.h); unit 1
//     "vantor.inp" and unit 2 "vantor_basis" must exist and be regular
//     files, opened for reading (a missing one is never created, and a
//     FIFO, device or folder is never read: the run stops with a message
//     naming it).
//   "OPEN MOS PERMANENT FILES": stores the scratch names in cfileio.fname.
//   "CLOSE ALL FILES": closes units 1-10 keeping their files (a result
//     unit completed and held), the report last; then, only when every one
//     of them took its last bytes, puts the run's completed results in
//     place, "soint" among them (matrix_files.h); then deletes the scratch
//     files. A unit that fails to close stops the run (status 1)
//     naming its file, with every earlier result as it was.
// Any other option writes "UNKNOWN OPTION <option>" on the report and the
// run goes on. Options compare exactly, trailing blanks ignored.
#pragma once

#include <string_view>

namespace vantor {

inline constexpr const char* kInputFile = "vantor.inp";
inline constexpr const char* kBasisFile = "vantor_basis";
inline constexpr const char* kReportFile = "vantor.out";
inline constexpr const char* kSointFile = "soint";

void fileio(std::string_view option);

}  // namespace vantor
