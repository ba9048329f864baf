// Fixed table of the chemical elements, hydrogen (1) to element 118: atomic
// number, lower-case English name and symbol. The names and symbols are
// stored as the readers have always known them, historical spellings
// included (aluminum, cesium, hahnium "Ha" for 105, ...).
//
// It keeps the readers' namespace, the name it has always been reached by;
// it lives with the utility library so that the molecular model, which
// maps symbols through it, needs no reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::chemistry {

struct element {
  std::int16_t atomic_number;
  std::string name;    // lower case
  std::string symbol;  // first letter upper case
};

// Ordered by atomic number: entry k holds atomic number k + 1.
typedef std::vector<element> element_info;

// The table, built on the first call (thread-safe) and kept until the
// program ends; every call returns the same object.
const element_info& get_element_info();

}  // namespace qm::chemistry
