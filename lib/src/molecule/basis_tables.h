// The three built-in basis tables, built on first use (thread-safe) and
// never changed.
#pragma once

#include <memory>

#include "molecule/basis_set.h"

namespace basis_tables {

const std::shared_ptr<const basis_set::table_t>& indo();  // H to K (K without functions)
const std::shared_ptr<const basis_set::table_t>& sto();   // H to Ar
const std::shared_ptr<const basis_set::table_t>& tzp();   // H to Ar

}  // namespace basis_tables
