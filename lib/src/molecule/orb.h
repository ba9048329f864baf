// Molecular orbitals of one molecule over the basis functions of a basis
// table: labels, one row of NBasis coefficients per orbital (row i, column m:
// coefficient m of orbital i), energies and per-atom basis-function ranges.
//
// A full set holds NBasis rows; a stripped set fewer (one per kept
// orbital). All rows lie in one zero-initialised block owned by the set, so
// getorb hands out a row as a plain array. Sets are not copied by value
// (init_orbitals(const Orb&) and init_orbitals_stripped copy); they move.
//
// Failures: a file that cannot be opened or read, or malformed content, is a
// std::runtime_error naming the file (and orbital or line). The one
// exception is the coefficient count check of read_orb_gauss, which writes
// its message on standard output and ends the process with status 1.
// Rotation groups are recognised by label: "s" alone, "x" starts a p group of
// three, "xx" a Cartesian d group of six. Single-threaded.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "molecule/matrix33.h"

class basis_set;

class Orb {
 public:
  typedef int (Orb::*reader_t)(const char*);
  // The reader init_orbitals calls: read_orb_gauss unless switched.
  static reader_t read_orb;

  Orb() = default;
  Orb(const Orb&) = delete;
  Orb& operator=(const Orb&) = delete;
  Orb(Orb&&) = default;
  Orb& operator=(Orb&&) = default;
  ~Orb() { clear(); }

  void clear();
  const unsigned int& getNBasis() const { return NBasis; }
  // Row i (no bound test in release builds).
  double* getorb(const int& i) const;
  // Number of coefficient rows held.
  unsigned int getNRows() const { return rows; }
  const std::vector<std::string>& getLabels() const { return labels; }
  const std::vector<double>& getEnergies() const { return energies; }
  const std::vector<std::pair<int, int>>& getAtomRanges() const { return atom_ranges; }
  basis_set* getBS() const { return bs; }

  // Links the table and appends the ranges (first function, count) per atom.
  void assign_basis_set(basis_set* bs, std::vector<std::pair<int, int>> ranges);

  // NBasis = n, the n labels, a zero block of n x n and n zero energies, then
  // the reader named by read_orb on `file`.
  void init_orbitals(std::string* labels, const int& n, const char* file);
  int read_orb_gauss(const char* file);
  int read_orb_gamess(const char* file);
  static void set_read_orb_gam() { read_orb = &Orb::read_orb_gamess; }
  static void set_read_orb_gauss() { read_orb = &Orb::read_orb_gauss; }
  // The coefficient count check of read_orb_gauss ends the process, as the
  // program has it; a fuzz target has it thrown instead (std::runtime_error
  // with the same text), so that a refusal ends the input and not the run.
  static void set_count_check_throws(bool throws);

  // A full copy of a full set src.
  void init_orbitals(const Orb& src);
  // Keeps the listed rows (0-based, any order, repeats allowed); an index
  // outside the rows held is a std::runtime_error.
  void strip_orbitals(const std::vector<int>& list);
  // src's first n rows, all its labels and its first n energies.
  void init_orbitals_stripped(const Orb& src, const int& n);

  // Rotates the group of orbital i starting at basis function *j into the
  // row out (which may be row i) and advances *j past it.
  void rot_orb(const unsigned& i, unsigned* j, double* out, const matrix33& R) const;
  void rot_orb(const unsigned& i, unsigned* j, const matrix33& R);
  void rot_orb(const unsigned& i, const matrix33& R);
  // Rotation whose columns are q[0], q[1], q[2], over every atom range.
  void rot_orb(const unsigned& i, const double (*q)[3]);
  // The groups of orbital i on the listed atoms, rotated by R, into out; s
  // coefficients in out are left alone.
  void rotate_someatoms(const std::vector<int>& atoms, const matrix33* R, double* out, const int& i) const;

  // d groups of a full set from xx yy zz xy xz yz to xx xy xz yy yz zz.
  void reorder_for_libint();
  // Block-diagonal dimer set: occupied of A, occupied of B, virtual of A,
  // virtual of B.
  void dimerise_orbs(const Orb& A, const Orb& B, const int& nelA, const int& nelB);
  // Writes the full set as an orbital guess file; mode "w" or "a".
  void print_g03(std::string& file, std::string mode) const;
  void print_uhf_g03(const int& nelA, const int& nelB, const unsigned& nbasisA, unsigned nbasisB) const;
  // The number after the last "=" of a header (D exponent); 0 without "=".
  static double parse_nrg(std::string& line);

 private:
  void new_block(unsigned int nrows);

  unsigned int NBasis = 0;
  std::vector<std::string> labels;
  std::unique_ptr<double[]> psi;
  unsigned int rows = 0;
  std::vector<std::pair<int, int>> atom_ranges;
  basis_set* bs = nullptr;
  std::vector<double> energies;
};
