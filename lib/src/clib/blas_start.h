// The start-up of a program that links the BLAS (OpenBLAS's OpenMP build,
// from its archive): under an address-space limit, the BLAS's buffers are
// either all in place before the run allocates anything of its own, or the
// run ends at once. The BLAS in this version, when it cannot map a buffer,
// tries again for ever: a job would hold its node until its wall time.
#pragma once

namespace clib {

// What start_program() does, and then brings the BLAS (started on one
// thread, its initialiser's one buffer checked against the limit) to the
// threads the run uses: one where `team_calls_blas` (the team's threads
// each run a calculation of their own, and each call then runs on its
// caller), else the team. Under a limit, the team's threads start first
// and each further buffer (one per BLAS thread and one per thread that can
// call it at once) is mapped only where the limit leaves room for it at
// that moment; where it does not, the run ends (a line on standard error
// naming the lack of memory, the limit and the setting that made the team,
// status 1). Returns the team's size.
int start_blas_program(bool team_calls_blas);

}  // namespace clib
