// AO order and AO kind of MO coefficients read from another program.
//
// `orbord` (Gaussian) and `turbord` (Turbomole) reorder the AO rows of every
// shell from the file's order to this program's: spherical m = -L..+L (p as
// y, z, x), Cartesian with lx, then ly, descending (d: xx, xy, xz, yy, yz,
// zz). Program position k of a shell takes the file position
// `file_position(...)` gives; rows outside every shell end up zero. coord is
// "SPHERICAL" (rows from shsp1, columns 1..nsph) or "CARTESIAN" (rows from
// shao1, columns 1..nao). Refused, with their messages (then stop): f shells
// in Gaussian Cartesian and in every Turbomole file, Cartesian Turbomole
// files, unknown coord words, L outside 0..3.
//
// `motrsc(c, w, n)` turns coefficients over spherical AOs (rows 1..nsph)
// into coefficients over this program's normalised Cartesian AOs:
// w(k, j) = sum over the shell's spherical l of sphtr(m, k, L) c(l, j).
#pragma once

#include <string_view>

#include "twostate/mo_matrix.h"

namespace twostate {

enum class MoSource { Gaussian, Turbomole };

// The file position (1-based within the shell) that program position k
// takes, or 0 when the file kind does not carry shells of this L.
int file_position(MoSource source, bool spherical, int l, int k);

void orbord(MoMatrix& c, int n, std::string_view coord);
void turbord(MoMatrix& c, int n, std::string_view coord);
void motrsc(const MoMatrix& c, MoMatrix& w, int n);

}  // namespace twostate
