/*
 * Manages the coefficient block of an orbital set: creating it, filling it through the selected
 * reader, copying it, cutting it down to chosen rows and joining two sets into a dimer. Row i
 * starts at i * NBasis, so NBasis has to be set before new_block allocates, and psi, rows and
 * NBasis must change together. The copying methods take neither the basis table link nor the atom
 * ranges; assign_basis_set provides those.
 */
#include "molecule/orb.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>

// Shared by all sets: switching it changes the reader for every later init_orbitals from a file.
Orb::reader_t Orb::read_orb = &Orb::read_orb_gauss;

void Orb::new_block(unsigned int nrows) {
  // Value-initialised: a block starts at zero.
  psi = nrows != 0 && NBasis != 0 ? std::make_unique<double[]>(static_cast<std::size_t>(nrows) * NBasis) : nullptr;
  rows = nrows;
}

void Orb::clear() {
  psi.reset();
  rows = 0;
  NBasis = 0;
  labels.clear();
  energies.clear();
  atom_ranges.clear();
}

double* Orb::getorb(const int& i) const {
  assert(i >= 0 && static_cast<unsigned>(i) < rows);
  return psi.get() + static_cast<std::size_t>(i) * NBasis;
}

void Orb::assign_basis_set(basis_set* new_bs, std::vector<std::pair<int, int>> ranges) {
  // Ranges are added behind those already held; clear() is what empties them.
  bs = new_bs;
  atom_ranges.insert(atom_ranges.end(), ranges.begin(), ranges.end());
}

void Orb::init_orbitals(std::string* new_labels, const int& n, const char* file) {
  psi.reset();
  rows = 0;
  NBasis = n > 0 ? static_cast<unsigned>(n) : 0;
  labels.assign(new_labels, new_labels + NBasis);
  energies.assign(NBasis, 0.0);
  // The readers make the block once the file has held its coefficients.
  if ((this->*read_orb)(file) != 0) throw std::runtime_error(std::string("Failed to open orb file: ") + file);
  // If the reader left fewer than NBasis rows, a full block of zeros takes their place.
  if (rows < NBasis) new_block(NBasis);
}

void Orb::init_orbitals(const Orb& src) {
  // The copy below reads NBasis * NBasis values, which a stripped set does not hold.
  if (src.rows < src.NBasis) throw std::invalid_argument("a full copy needs a full orbital set");
  NBasis = src.NBasis;
  labels = src.labels;
  energies = src.energies;
  new_block(NBasis);
  std::copy(src.psi.get(), src.psi.get() + static_cast<std::size_t>(NBasis) * NBasis, psi.get());
}

void Orb::strip_orbitals(const std::vector<int>& list) {
  // The whole list is checked before anything changes, so a bad index leaves the set as it was.
  // Messages count orbitals from 1.
  for (std::size_t j = 0; j < list.size(); ++j)
    if (list[j] < 0 || static_cast<unsigned>(list[j]) >= rows)
      throw std::runtime_error("transfer orbital " + std::to_string(static_cast<long>(list[j]) + 1) +
                               " is outside the orbitals 1.." + std::to_string(rows));
  // Rows are copied out before the old block goes, so the list may name
  // rows in any order and more than once.
  std::unique_ptr<double[]> kept =
      list.empty() || NBasis == 0 ? nullptr : std::make_unique<double[]>(list.size() * NBasis);
  // Energies are rewritten in place and need the old values: the list 1, 0 turns -5, -3 into -3,
  // -5, but without the copy into -3, -3.
  std::vector<double> old_energies = energies;
  for (std::size_t j = 0; j < list.size(); ++j) {
    const double* from = getorb(list[j]);
    std::copy(from, from + NBasis, kept.get() + j * NBasis);
    if (j < energies.size() && static_cast<std::size_t>(list[j]) < old_energies.size())
      energies[j] = old_energies[static_cast<std::size_t>(list[j])];
  }
  psi = std::move(kept);
  rows = static_cast<unsigned>(list.size());
}

void Orb::init_orbitals_stripped(const Orb& src, const int& n) {
  const unsigned count = n > 0 ? static_cast<unsigned>(n) : 0;
  if (count > src.rows)
    throw std::runtime_error("a stripped copy of " + std::to_string(count) + " orbitals from a set of " +
                             std::to_string(src.rows));
  NBasis = src.NBasis;
  labels = src.labels;
  energies.assign(src.energies.begin(), src.energies.begin() + std::min<std::size_t>(count, src.energies.size()));
  new_block(count);
  // psi is null when there are no rows or no basis functions, and then there is nothing to copy.
  if (psi) std::copy(src.psi.get(), src.psi.get() + static_cast<std::size_t>(count) * NBasis, psi.get());
}

void Orb::dimerise_orbs(const Orb& A, const Orb& B, const int& nelA, const int& nelB) {
  const unsigned nA = A.NBasis, nB = B.NBasis;
  // Two electrons fill one orbital, so 10 electrons give 5 occupied rows; an odd count rounds
  // down.
  const unsigned oA = static_cast<unsigned>(nelA / 2), oB = static_cast<unsigned>(nelB / 2);
  if (A.rows < nA || B.rows < nB || oA > nA || oB > nB)
    throw std::invalid_argument(
        "dimer orbitals need two full monomer sets with at most one occupied orbital per "
        "basis function");
  // A and B must be other sets than this one, since clear() would empty them before they are
  // copied.
  clear();
  NBasis = nA + nB;
  labels = A.labels;
  labels.insert(labels.end(), B.labels.begin(), B.labels.end());
  energies.assign(NBasis, 0.0);
  new_block(NBasis);
  // Only the monomer's own columns are written, from `column` on; the others keep the zeros of
  // new_block, which makes the set block-diagonal.
  const auto put = [this](unsigned row, const Orb& from, unsigned orbital, unsigned column) {
    const double* c = from.getorb(static_cast<int>(orbital));
    std::copy(c, c + from.NBasis, getorb(static_cast<int>(row)) + column);
  };
  // With 3 functions and 1 occupied orbital in A, and 2 and 1 in B, the rows become A0, B0, A1,
  // A2, B1.
  unsigned row = 0;
  for (unsigned k = 0; k < oA; ++k) put(row++, A, k, 0);
  for (unsigned k = 0; k < oB; ++k) put(row++, B, k, nA);
  for (unsigned k = oA; k < nA; ++k) put(row++, A, k, 0);
  for (unsigned k = oB; k < nB; ++k) put(row++, B, k, nA);
}
