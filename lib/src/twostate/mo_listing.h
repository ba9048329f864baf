// The MO listing on unit 7: what each reader read, five MOs per block.
//
// `list_mos` writes the Gaussian/Turbomole form: an empty record, the title
// (from column 2, padded to 80), "COEFFICIENTS OF <coord> MOs", then per
// block the MO numbers (I10), their occupations (F10.5) and one row per AO
// (number I5, first four label characters, coefficients F10.5). Spherical
// rows are labelled from `aolabs`, Cartesian rows from `aolabc`.
// `list_demon_mos` writes the deMon form (free-format title lines, MO
// energies under the occupations, rows without AO numbers).
// Fields too narrow for a value show asterisks.
#pragma once

#include <string>
#include <string_view>

#include "twostate/mo_matrix.h"

namespace twostate {

// spin + " MO COEFFICIENTS OF THE " + state + " STATE"
std::string listing_title(std::string_view spin, std::string_view state);

// nmo MOs over nrow AO rows; spherical selects the labels and the
// "SPHERICAL"/"CARTESIAN" word of the heading.
void list_mos(const MoMatrix& c, const double* occv, const std::string& title, bool spherical, int nmo, int nrow);

void list_demon_mos(const MoMatrix& c, const double* occv, const double* energies, const std::string& title);

}  // namespace twostate
