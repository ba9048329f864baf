// The closed-form dimer the tests share: MO i of each monomer is site i; with
// two occupied orbitals site 1 holds the HOMOs, site 2 the LUMOs, site 0 the
// HOMO-1s and site 3 the LUMO+1s.
#pragma once

#include <vector>

#include "site_model.h"

namespace vv_test {

inline const std::vector<vv_fixture::Site> kSites = {
    {-0.60, 0.004, 0.02}, {-0.35, 0.010, 0.05}, {0.05, -0.020, 0.03}, {0.12, 0.007, -0.04}};
inline constexpr int kHomo = 2;

}  // namespace vv_test
