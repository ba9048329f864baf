// CPU-time probe: stores the process's accumulated CPU time (user plus
// system, seconds, taken at single precision as the timing lines always
// were) in rmoleculed.cputot, never below rmoleculed.cpumin; an unreadable
// or NaN reading gives cpumin. Callers take differences between two calls.
#pragma once

namespace vantor {

void cputime();

}  // namespace vantor
