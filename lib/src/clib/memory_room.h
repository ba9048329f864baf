// Room for memory, asked of the kernel itself: a trial map, private and
// writable as the BLAS's buffers and the threads' stacks are, made and
// unmapped at once (no page is touched). Whatever would refuse those maps
// refuses the trial: the address-space limit, the data limit (which counts
// such maps since Linux 4.7) and a strict commit limit alike, and nothing
// needs /proc to say what is in use.
#pragma once

namespace clib {

// Whether `kb` KB could be mapped now.
bool room_for(long kb);

// The largest map of at most `cap_kb` KB that could be made now.
long largest_room_kb(long cap_kb);

// Whether a limit beyond the node's memory may refuse a map later: an
// address-space or data limit, or the node's strict overcommit.
bool memory_limited();

// Why a map of `need_kb` KB cannot be made: what refuses it and what it
// still leaves.
struct Shortage {
  const char* limit;  // "the address-space limit (ulimit -v)", ...
  long limit_kb;      // that limit's value; -1 where it has none to give
  long room_kb;       // the largest map that fits now
};

// For a `need_kb` that room_for() refused.
Shortage shortage_below(long need_kb);

}  // namespace clib
