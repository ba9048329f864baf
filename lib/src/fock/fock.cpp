/*
 * Binding copies the parameter tables, checks both molecules against them, then sizes one
 * row-major block and its row table. Each calcJ confirms that the molecules still fit that
 * binding, refills the block and contracts it with orbital rows. The const methods write to the
 * block and scratch through owned pointers, so constness does not permit concurrent calls on one
 * object.
 */
#include "fock/fock.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>

#include "fock/block_contraction.h"
#include "fock/block_layout.h"
#include "fock/overlap_tables.h"
#include "fock/slater_pair.h"
#include "fock/zindo_parameters.h"
#include "molecule/mol_and_orb.h"

bool Fock::_init_HASH = false;

namespace {

// A function-local static is constructed on first use, so an init that runs during static
// initialization still finds a usable mutex.
std::mutex& tables_mutex() {
  static std::mutex m;
  return m;
}

// The driver advances one column per hydrogen and four per other atom, so
// any other basis count would misalign the block and the coefficients.
void check_basis_count(const mol_and_orb& m, const char* which) {
  if (m.getOrb() == nullptr)
    throw std::runtime_error(std::string("Fock block: molecule ") + which +
                             " has no orbitals");
  // Example: one carbon and four hydrogens need 4 + 4 * 1 = 8 functions.
  unsigned expected = 0;
  for (unsigned i = 0; i < m.getN(); ++i)
    expected += static_cast<unsigned>(slater::valence_count(m.getlbl(static_cast<int>(i))));
  if (m.getNBasis() != expected) {
    const std::string basis = m.getBS() ? m.getBS()->get_name() : std::string();
    throw std::runtime_error(std::string("Fock block: basis set \"") + basis + "\" of molecule " +
                             which + " has " + std::to_string(m.getNBasis()) +
                             " functions, the block needs " + std::to_string(expected) +
                             " (one per hydrogen, four per other atom, as \"INDO\")");
  }
}

}  // namespace

// Constructor and destructor are defined here because destroying the unique_ptr members needs
// BlockLayout and Contraction as complete types.
Fock::Fock() = default;

Fock::~Fock() { clear(); }

void Fock::init(const mol_and_orb& A, const mol_and_orb& B) {
  // This resets _F, which is assigned again only after every check has passed; if init throws, _F
  // stays null and calcJ reports the missing init.
  clear();
  _mols = {&A, &B};
  build_tables_once();
  SetParameters();
  check_parameters(A, "A");
  check_parameters(B, "B");
  check_basis_count(A, "A");
  check_basis_count(B, "B");
  _nA = static_cast<int>(A.getNBasis());
  _nB = static_cast<int>(B.getNBasis());
  // The layout indexes mu and beta by label without a bounds check, so check_parameters has to run
  // before this.
  _layout.reset(new fock_block::BlockLayout(A, B, _mu, _beta));
  _contraction.reset(new fock_block::Contraction);
  _contraction->bind(_nA, _nB);
  const std::size_t n = static_cast<std::size_t>(_nA) * static_cast<std::size_t>(_nB);
  _block.reset(new double[n]());  // zeroed: nothing reads stale memory
  _F.reset(new double*[static_cast<std::size_t>(_nA)]);
  // Row j starts j * _nB doubles into the block: with _nB = 8, row 2 begins at element 16.
  for (int j = 0; j < _nA; ++j) _F[j] = _block.get() + static_cast<std::size_t>(j) * _nB;
}

void Fock::SetParameters() {
  // Values are appended, so the vectors must be empty beforehand; init ensures this through clear.
  _mu.insert(_mu.end(), Mu_zindo_s, Mu_zindo_s + kZindoElements);
  _beta.insert(_beta.end(), Beta_zindo_s, Beta_zindo_s + kZindoElements);
}

void Fock::CheckParameters(const mol_and_orb& m) { check_parameters(m, nullptr); }

// The fixed texts, then which atom (and of which molecule) it is.
void Fock::check_parameters(const mol_and_orb& m, const char* which) const {
  for (unsigned i = 0; i < m.getN(); ++i) {
    const int k = static_cast<int>(i);
    // The unsigned cast turns a negative label into a huge value, so the single >= test below
    // rejects it as well.
    const unsigned L = static_cast<unsigned>(m.getlbl(k));
    const std::string atom = " (atom " + std::to_string(i + 1) + ", " + m.getSymbol(k) +
                             (which ? std::string(", of molecule ") + which : std::string()) + ")";
    if (L >= _mu.size()) throw std::runtime_error("not enough specifications for mu " + atom);
    if (L >= _beta.size()) throw std::runtime_error("not enough specifications for beta " + atom);
    // A zero entry counts as no parameter; two zero exponents would otherwise make the layout
    // divide by mb + ma = 0.
    if (_mu[L] == 0.0)
      throw std::runtime_error("atom with lbl " + std::to_string(L) + " has no mu parameter" + atom);
    if (_beta[L] == 0.0)
      throw std::runtime_error("atom with lbl " + std::to_string(L) + " has no beta parameter" + atom);
  }
}

void Fock::build_tables_once() {
  // The flag is a plain bool, so it is read and set only under the lock. It is set after init_HASH
  // returns, so a throw leaves it false and the next call tries again.
  std::lock_guard<std::mutex> lock(tables_mutex());
  if (!_init_HASH) {
    init_HASH();
    _init_HASH = true;
  }
}

// The blocks of the tables are built as look-ups first reach them
// (slater::overlap_entry_ready); here only their grid is laid out.
int Fock::init_HASH() {
  slater::lay_out_overlap_grid();
  return 0;
}

// _mols keeps its old pointers; the null _F makes check_bound refuse before they are followed.
void Fock::clear() {
  _F.reset();
  _block.reset();
  _nA = _nB = 0;
  _layout.reset();
  _contraction.reset();
  _beta.clear();
  _mu.clear();
}

void Fock::calc_F_el_with_HASH(const double& p, double& t, const double& beta, const double& dx,
                               const double& dy, const double& dz, const int& r, const int& c,
                               const int& La, const int& Lb) const {
  slater::PairOverlaps S;
  if (!slater::pair_overlaps(p, t, La, Lb, S)) {
    std::fputs("ERROR: F function out of range, expecting only row 1, row 2 or row 3 elements\n",
               stderr);
    return;
  }
  // The sub-block is addressed by its first element, with _nB as the distance between its rows.
  slater::place_pair(S, beta, dx, dy, dz, slater::valence_count(La), slater::valence_count(Lb),
                     &_F[r][c], static_cast<std::size_t>(_nB));
}

void Fock::calc_F_lean() const { _layout->build(*_mols.first, *_mols.second, _block.get()); }

void Fock::contract(const std::pair<unsigned, unsigned>* pairs, std::size_t n, double* J) const {
  const double* a[fock_block::kLanes];
  const double* b[fock_block::kLanes];
  // Takes up to kLanes pairs per pass: n = 10 gives passes of 4, 4 and 2, writing from J, J + 4
  // and J + 8. With n = 0 nothing is read or written.
  for (std::size_t done = 0; done < n;) {
    int lanes = 0;
    for (; lanes < fock_block::kLanes && done + lanes < n; ++lanes) {
      a[lanes] = _mols.first->getorb(pairs[done + lanes].first);
      b[lanes] = _mols.second->getorb(pairs[done + lanes].second);
    }
    _contraction->contract(_block.get(), a, b, lanes, J + done);
    done += static_cast<std::size_t>(lanes);
  }
}

// The block was laid out for the molecules as init saw them; a molecule
// that has since gained atoms would be written past the block's end.
void Fock::check_bound() const {
  // This test comes first because _layout and the molecule pointers may be null until init has
  // succeeded.
  if (!_F) throw std::logic_error("Fock::calcJ called before a successful init");
  if (!_layout->matches(*_mols.first, *_mols.second) ||
      _mols.first->getNBasis() != static_cast<unsigned>(_nA) ||
      _mols.second->getNBasis() != static_cast<unsigned>(_nB))
    throw std::logic_error("Fock::calcJ: the molecules changed their atoms after init");
}

double Fock::calcJ(std::pair<int, int> orbitals) const {
  check_bound();
  calc_F_lean();
  const std::pair<unsigned, unsigned> pair(static_cast<unsigned>(orbitals.first),
                                           static_cast<unsigned>(orbitals.second));
  double J;
  // A single pair goes through the same kernel as a list, with the other three lanes idle.
  contract(&pair, 1, &J);
  return J;
}

std::vector<double> Fock::calcJ(std::vector<std::pair<unsigned, unsigned>> pairs) const {
  check_bound();
  // An empty list still builds the block, so coincident atoms or non-finite positions throw even
  // when no integral is requested.
  calc_F_lean();
  std::vector<double> J(pairs.size());
  contract(pairs.data(), pairs.size(), J.data());
  return J;
}
