// Inter-molecular block of a semi-empirical (ZINDO-type) Fock matrix
// between two molecules A and B, and its contraction with one molecular
// orbital of each into a transfer integral.
//
// Element (j, k), for valence function j of A and k of B, is the overlap of
// the two Slater orbitals times the mean beta of the two atoms, the p-p part
// weighted 1.267 (sigma) and 0.585 (pi); see fock/slater_pair.h. Lengths in
// bohr, exponents in bohr^-1, beta, block and integrals in eV.
//
// Basis convention: each atom's functions are consecutive, one (1s) for
// hydrogen, four (s, px, py, pz) for every other element, atoms in molecule
// order; the orbital coefficient rows follow the same order. The built-in
// "INDO" basis gives exactly this; init refuses any other count.
//
// Lifecycle: init binds two molecules (not owned; they must outlive the
// object), then calcJ any number of times; every calcJ rebuilds the block
// from the positions the molecules have at that moment. The element types
// and atom counts must not change after init.
//
// Failures (std::runtime_error): at init, an atom without parameters
// ("not enough specifications for mu ", "... beta ", "atom with lbl %d has
// no mu parameter", "... beta parameter", each followed by the atom's
// number and symbol and, from init, its molecule; A's atoms before B's, the
// first failure only), a basis count other than the convention's (the
// message names the molecule's basis); at calcJ, two atoms of A and B at the
// same point, or an atom without a finite position. Finite positions of any
// distance are served: a pair too far apart for a double's distance has
// zero overlaps, and the tables are never read outside their entries. std::logic_error: calcJ without a successful init, or after a
// molecule's atoms (count or elements) or basis count changed. The
// process-wide overlap tables are built by the first init (under a lock)
// and only read afterwards; several objects may run at once in different
// threads, each object used by one thread at a time (a build writes the
// object's own block and scratch).
//
// Speed: what depends on the two elements of an atom pair alone is found at
// init (fock/block_layout.h); the list form of calcJ contracts up to four
// pairs in one pass over the block (fock/block_contraction.h). Every value
// is the one the one-pair operations give, bit for bit.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class mol_and_orb;

namespace fock_block {
class BlockLayout;
class Contraction;
}  // namespace fock_block

class Fock {
 public:
  Fock();
  ~Fock();
  Fock(const Fock&) = delete;
  Fock& operator=(const Fock&) = delete;

  void init(const mol_and_orb& A, const mol_and_orb& B);

  // J = sum_jk cA[j] F[j][k] cB[k] for (orbital of A, orbital of B), summed
  // row-major in one running total, each term (cA[j] F[j][k]) cB[k].
  double calcJ(std::pair<int, int> orbitals) const;
  // One block build for all pairs; integrals in list order.
  std::vector<double> calcJ(std::vector<std::pair<unsigned, unsigned>> pairs) const;

  // Rebuilds the whole block from the current atom positions.
  void calc_F_lean() const;
  // Writes the sub-block of atom a (label La, first function row r) and atom
  // b (label Lb, first function column c). t may be replaced by -t (see
  // slater::pair_overlaps). Labels outside the three rows: a line on
  // standard error, nothing written.
  void calc_F_el_with_HASH(const double& p, double& t, const double& beta, const double& dx,
                           const double& dy, const double& dz, const int& r, const int& c,
                           const int& La, const int& Lb) const;

  void SetParameters();
  void CheckParameters(const mol_and_orb& m);
  static int init_HASH();
  // Readies the process-wide look-up tables, whose blocks are then built as
  // the first look-ups reach them (init makes it).
  static void build_tables_once();
  void clear();

  // Element (j, k) of the block as last built (0 before the first build);
  // needs a successful init.
  double F(int j, int k) const { return _F[j][k]; }
  int rows() const { return _nA; }
  int cols() const { return _nB; }

 private:
  void check_bound() const;
  // CheckParameters, the molecule named in the message when `which` is set.
  void check_parameters(const mol_and_orb& m, const char* which) const;
  // Contracts the block as last built with n pairs (orbital of A, of B).
  void contract(const std::pair<unsigned, unsigned>* pairs, std::size_t n, double* J) const;

  std::pair<const mol_and_orb*, const mol_and_orb*> _mols{nullptr, nullptr};
  std::vector<double> _beta;
  std::vector<double> _mu;
  std::unique_ptr<double*[]> _F;        // row table into _block
  std::unique_ptr<double[]> _block;     // nA * nB, row-major
  int _nA = 0;
  int _nB = 0;
  std::unique_ptr<fock_block::BlockLayout> _layout;       // fixed at init
  std::unique_ptr<fock_block::Contraction> _contraction;  // scratch

  static bool _init_HASH;
};
