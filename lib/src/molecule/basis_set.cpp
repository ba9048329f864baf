/*
 * Selects per-element basis tables, answers queries on them and prints the primitive shells an
 * object holds. Each object points to an immutable table: choosing a built-in name swaps the
 * pointer, and the getters check their index before reading. Assignment builds a separate,
 * possibly shorter table instead of sharing the source's.
 */
#include "molecule/basis_set.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "molecule/basis_tables.h"

// The name must be a built-in one: an unknown name leaves the pointer as it is, which here would
// still be null.
basis_set::basis_set() { set_basis_set("INDO"); }

basis_set& basis_set::operator=(const basis_set& other) {
  // Built aside first: assigning an object to itself copies its own table.
  auto copy = std::make_shared<table_t>();
  copy->name = other.table->name;
  // The length of nel limits all three lists, so nbasis and labels must be at least as long. From
  // a table of 19 entries the last is dropped, and index 18 then fails has_element.
  const std::size_t n = std::min<std::size_t>(18, other.table->nel.size());
  copy->nel.assign(other.table->nel.begin(), other.table->nel.begin() + n);
  copy->nbasis.assign(other.table->nbasis.begin(), other.table->nbasis.begin() + n);
  copy->labels.assign(other.table->labels.begin(), other.table->labels.begin() + n);
  table = std::move(copy);
  return *this;
}

void basis_set::set_basis_set(const std::string& new_name) {
  if (new_name == "INDO")
    table = basis_tables::indo();
  else if (new_name == "STO")
    table = basis_tables::sto();
  else if (new_name == "TZP")
    table = basis_tables::tzp();
  else
    read_basisset_info(new_name);
  // An unknown name is stored too, so get_name and table_name may differ afterwards.
  name = new_name;
}

void basis_set::read_basisset_info(const std::string& filename) {
  std::cout << "To Do: read_basisset_info(" << filename << ")" << std::endl;
}

bool basis_set::has_element(const int& i) const { return i >= 0 && static_cast<std::size_t>(i) < table->nel.size(); }

namespace {

// The getters index the table only through this check, which rules out negative values before the
// cast to an unsigned type.
std::size_t checked_element(const basis_set& bs, const int& i) {
  if (!bs.has_element(i))
    throw std::out_of_range("element index " + std::to_string(i) + " is outside the basis table " + bs.table_name());
  return static_cast<std::size_t>(i);
}

}  // namespace

int basis_set::get_nel_at(const int& i) const { return table->nel[checked_element(*this, i)]; }

int basis_set::get_nbasis_at(const int& i) const { return table->nbasis[checked_element(*this, i)]; }

std::string basis_set::get_basis_lbl_at(const int& i, const int& k) const {
  const std::vector<std::string>& labels = table->labels[checked_element(*this, i)];
  // The limit is the number of labels held, not nbasis: four labels allow k from 0 to 3.
  if (k < 0 || static_cast<std::size_t>(k) >= labels.size())
    throw std::out_of_range("basis function " + std::to_string(k) + " is outside element " + std::to_string(i) +
                            " of the basis table " + table->name);
  return labels[static_cast<std::size_t>(k)];
}

void basis_set::print_all_primitive_info(std::ostream& out) const {
  for (std::size_t j = 0; j < bs_prim.size(); ++j) {
    // A skipped position holds no shells and prints nothing, yet j still counts it, so the printed
    // atom number stays the element position.
    const atom_shells& entry = bs_prim[j];
    // The declared count can exceed the shells held when the file skipped
    // shell numbers; only held shells are printed.
    const std::size_t count = std::min(entry.shells.size(), static_cast<std::size_t>(std::max(entry.nshells, 0)));
    for (std::size_t k = 0; k < count; ++k) {
      const shell& s = entry.shells[k];
      out << " atom: " << j << " and shell: " << k << "\n";
      out << s.nfunc << "\n" << s.l << "\n" << s.nprim << "\n";
      out << s.exponents.size() << "\n" << s.coefficients.size() << "\n";
      // One index serves both lists because they have the same length.
      for (std::size_t p = 0; p < s.exponents.size(); ++p) out << s.exponents[p] << "\n" << s.coefficients[p] << "\n";
    }
  }
}
