#include "molecule/periodic_table.h"

#include "clib/elements.h"

std::map<std::string, int> MakePeriodicTable() {
  // The molecule reader knows the elements up to radon.
  constexpr int kLastElement = 86;
  std::map<std::string, int> table;
  for (const qm::chemistry::element& e : qm::chemistry::get_element_info())
    if (e.atomic_number <= kLastElement) table.emplace(e.symbol, e.atomic_number - 1);
  return table;
}

const std::map<std::string, int> periodic_table = MakePeriodicTable();
