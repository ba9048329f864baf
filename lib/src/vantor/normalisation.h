// Normalisation of the contracted Cartesian Gaussians.
//
// `norgtf` scales each contraction coefficient by the norm of its
// primitive's x^L component, (2/pi)^(3/4) 2^L (a^(2L+3))^(1/4), in place
// (skipped with TDB: coefficients as given).
// `norsto` sets aonorm for every Cartesian AO so that the contracted AO
// times aonorm has unit self-overlap:
//   S = sum_pq c_p c_q pi^(3/2) / (2^L (a_p + a_q)^(L + 3/2)),
//   aonorm = 1 / sqrt((2lx-1)!! (2ly-1)!! (2lz-1)!! S);
// entries past nao are 0; with TDB every entry is 1. A contraction whose
// S is not positive and finite stops the run naming the atom and shell,
// and the shell's record of the basis file.
// Both need `mathcon`; `norsto` runs after `norgtf` and `genop`.
#pragma once

namespace vantor {

void norgtf();
void norsto();

}  // namespace vantor
