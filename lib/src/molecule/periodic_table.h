// Element symbols of atomic numbers 1 (H) to 86 (Rn), case-sensitive, mapped
// to the element index (atomic number minus one) that the basis tables and
// the Fock parameter tables use. Built before main and read-only after.
#pragma once

#include <map>
#include <string>

std::map<std::string, int> MakePeriodicTable();

extern const std::map<std::string, int> periodic_table;
