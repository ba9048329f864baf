// The molecule of the two-state fuzz targets: water in bohr with a small
// basis of s, p and d on O and s on each H (12 Cartesian and 11 spherical
// AOs, 10 electrons).
#pragma once

namespace tavro_fuzz {

inline const char* const kWaterGeometry =
    "O   0.10  -0.20   0.30   1.0\n"
    "H   1.53   0.90   0.35   1.0\n"
    "H  -1.33   0.90   0.20   1.0\n"
    "END\n";
inline const char* const kWaterBasis =
    "O\n"
    "S 1 1.0\n 5.0 1.0\n"
    "P 1 1.0\n 1.2 1.0\n"
    "D 1 1.0\n 0.8 1.0\n"
    "****\n"
    "H\n"
    "S 1 1.0\n 0.5 1.0\n"
    "****\n";

}  // namespace tavro_fuzz
