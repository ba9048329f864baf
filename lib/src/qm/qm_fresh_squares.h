// The n x n matrices the readers fill. A fresh block's pages are zeroed by
// the system at their first write, a huge page at a time, on the thread
// that writes. A block filled column by column from several threads (the
// MO coefficients of a checkpoint) has every thread write across all of
// its pages, each waiting on the one that zeroes the page it needs next, so
// the zeroing runs as if on one thread; the pages are faulted in first, each
// thread its own share.
#pragma once

#include "clib/matrix.h"

namespace qm::detail {

// `m` becomes n x n (n >= 1) with undefined elements, its pages faulted in.
void uninitialised_square(clib::Matrix& m, int n);

}  // namespace qm::detail
