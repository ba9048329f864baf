// The length unit of the molecular model: positions are held in bohr and
// files carry Angstrom. This constant is the one stored position and PDB
// files were made with; it is kept although newer values differ in the
// seventh digit.
#pragma once

constexpr double kAngstromPerBohr = 0.529189379;
