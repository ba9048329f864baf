// The scratch record store: whole AO matrices handed from one step to the
// next as direct-access records of N reals, under a four-letter key:
//   "ZERO" unit 11, "MOME" unit 12, "PMAT" unit 13,
// file names cfileio.fname(11..13) (set by fileio "OPEN MOS PERMANENT
// FILES"). A file's record length is 8 N bytes for the N of its first WRITE.
//
// `ioscr(a, n, mode, key, irec)` writes a(1..n) as record irec ("WRITE") or
// reads record irec into a(1..n) ("READ"); it returns only on success and
// otherwise stops through `fail` with its message. A READ of fewer reals
// than the record holds returns the record's first n reals; a transfer
// longer than the record is refused.
//
// Each file is created new by this run's first WRITE under its key (an
// older regular file of that name is removed, never read; a symbolic link,
// FIFO or folder at the name stops the run, left as it is and never written
// through), and only records this run has written can be read.
// `remove_scratch_files` deletes every scratch file this run created; it
// runs at the normal end of the files and on every failure stop, and what
// it has not removed when the process ends (the I/O layer's own stops, a
// terminating signal) is removed then (clib/leftover_removal.h).
#pragma once

#include <string_view>

namespace vantor {

inline constexpr int kScratchFirstUnit = 11;
inline constexpr int kScratchLastUnit = 13;

void ioscr(double* a, int n, std::string_view mode, std::string_view key, int irec);

// Closes and deletes the scratch files created by this run; no-op for the
// others.
void remove_scratch_files();

}  // namespace vantor
