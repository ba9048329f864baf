// The start-up of a program that links the BLAS (OpenBLAS's OpenMP build,
// from its archive): the BLAS's buffers are all in place before the run
// allocates anything of its own, or the run ends at once. The BLAS in this
// version, when it cannot map a buffer, tries again for ever: a job would
// hold its node until its wall time.
#pragma once

namespace clib {

// What start_program() does, and then brings the BLAS (whose initialiser
// mapped nothing) to the threads the run uses: one where `team_calls_blas`
// (the team's threads each run a calculation of their own, and each call
// then runs on its caller), else the team. The kernel is first asked for
// room for the whole start-up (the team's stacks, a buffer per BLAS thread
// and one per thread that can call it at once) and again before each
// buffer; then the team's threads start and the buffers are mapped, one at
// a time. Where the room is not there, the run ends: a line on standard
// error naming the lack of memory, the limit that binds, what it leaves,
// what the rest of the start-up needs and the setting that made the team,
// status 1. Returns the team's size.
int start_blas_program(bool team_calls_blas);

}  // namespace clib
