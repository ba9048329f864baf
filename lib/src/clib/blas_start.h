// The start-up of a program that links the BLAS (OpenBLAS's OpenMP build,
// from its archive): under an address-space limit, the BLAS's buffers are
// either all in place before the run allocates anything of its own, or the
// run ends at once. The BLAS in this version, when it cannot map a buffer,
// tries again for ever: a job would hold its node until its wall time.
#pragma once

namespace clib {

// What start_program() does, and then tells the BLAS the team that the
// runtime starts. Under a limit, it maps the buffers of every thread that
// can call the BLAS at once: the team's threads when `team_calls_blas`
// (each runs a calculation of its own), else the calling thread alone. A
// limit that cannot hold them ends the run (a line on standard error naming
// the lack of memory and the limit, status 1). Returns the team's size.
int start_blas_program(bool team_calls_blas);

}  // namespace clib
