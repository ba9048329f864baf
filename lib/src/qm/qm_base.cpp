#include "qm/qm_base.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <iostream>

namespace qm {

QMBase::QMBase() = default;

QMBase::~QMBase() = default;

void QMBase::init() {
  _number_of_levels = 0;
  _orb_basis_set_size = 0;
  _number_of_atoms = 0;
  _alpha_electrons = 0;
  _basis_set_size = 0;
  _occupied_levels = 0;
  _unoccupied_levels = 0;
  _has_alpha_electrons = false;
  _has_basis_set_size = false;
  _has_occupied_levels = false;
  _has_unoccupied_levels = false;
  _has_mo_energies = false;
  _has_mo_coefficients = false;
  _has_ao_overlap = false;
  _has_homo = false;
  _has_qm_atoms = false;
  _has_qm_energy = false;
  _has_self_energy = false;
  _has_number_of_atoms = false;
  _has_title = false;
  _has_atomic_numbers = false;
  _has_atomic_coordinates = false;
  _has_atomic_weights = false;
  _bohr_to_angstrom = kBohrToAngstrom;
  _hartree_to_ev = kHartreeToEv;
}

int QMBase::getHOMO() {
  if (_has_homo) return _occupied_levels;
  std::cout << "WARNING: HOMO index is not available" << std::endl;
  return 0;
}

std::vector<QMAtom*> QMBase::getQMAtoms() const {
  std::vector<QMAtom*> atoms;
  atoms.reserve(_qm_atoms.size());
  for (const auto& atom : _qm_atoms) atoms.push_back(atom.get());
  return atoms;
}

void QMBase::zero_counts() {
  _alpha_electrons = 0;
  _basis_set_size = 0;
  _occupied_levels = 0;
  _unoccupied_levels = 0;
}

namespace detail {

bool WordScanner::next(std::string_view* word) {
  const std::size_t n = text_.size();
  while (pos_ < n && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  if (pos_ == n) return false;
  const std::size_t start = pos_;
  while (pos_ < n && text_[pos_] != ' ' && text_[pos_] != '\t') ++pos_;
  *word = text_.substr(start, pos_ - start);
  return true;
}

// from_chars reads the common forms fast and exactly as strtod/strtol would;
// the rest (a leading '+' or blank, hexadecimal, values beyond the range)
// goes to the C conversion itself so the results never differ.
bool word_to_int(std::string_view word, int* value) {
  const char* end = word.data() + word.size();
  const auto r = std::from_chars(word.data(), end, *value);
  if (r.ec == std::errc()) return true;
  const std::string text(word);
  char* stop = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &stop, 10);
  if (stop == text.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

// strtod reads "0x..." as hexadecimal, from_chars as the number 0.
bool looks_hexadecimal(std::string_view word) {
  const std::size_t at = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  return word.size() > at + 1 && word[at] == '0' && (word[at + 1] == 'x' || word[at + 1] == 'X');
}

bool word_to_double(std::string_view word, double* value) {
  const char* end = word.data() + word.size();
  if (!looks_hexadecimal(word)) {
    const auto r = std::from_chars(word.data(), end, *value);
    if (r.ec == std::errc()) return true;
  }
  const std::string text(word);
  char* stop = nullptr;
  const double v = std::strtod(text.c_str(), &stop);
  if (stop == text.c_str()) return false;
  *value = v;
  return true;
}

}  // namespace detail

}  // namespace qm

