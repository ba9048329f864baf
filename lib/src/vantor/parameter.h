// Fixed size limits of Vantor. Every table of the state records is sized by
// these at compile time; no table grows during a run. Steps that fill a
// table check its limit before writing and stop with a message naming the
// parameter to raise.
#pragma once

namespace vantor {

inline constexpr int MXATM = 500;   // atoms
inline constexpr int MXSH = 1000;   // shells
inline constexpr int MXGTF = 5000;  // primitive Gaussians
inline constexpr int MXAO = 5000;   // entries of every per-AO and per-MO table
inline constexpr int MXL = 3;       // highest angular momentum (f)
inline constexpr int MXCART = 10;   // Cartesian components of one shell, (MXL+1)(MXL+2)/2
inline constexpr int MXCOMP = 20;   // running Cartesian components s, p, d, f
inline constexpr int MXSPH = 7;     // spherical components of one shell, 2 MXL + 1
inline constexpr int NUNITS = 13;   // logical units with a name in cfileio

}  // namespace vantor
