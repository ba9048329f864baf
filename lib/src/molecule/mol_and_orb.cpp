/*
 * Fills a molecule from geometry, charge and orbital files and copies or moves parts of it between
 * molecules. The linked basis table supplies electron counts, basis-function counts and labels per
 * element, so it has to be set before anything is read or an orbital set is linked. init builds
 * atoms and positions in step, so one index serves both, and sets N, against which the charge
 * files are checked. Basis functions are numbered through the atoms in order, and both the orbital
 * labels and the ranges given to the orbital set rely on that numbering.
 */
#include "molecule/mol_and_orb.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "clib/global_strings.h"
#include "clib/number_rules.h"
#include "molecule/input_file.h"
#include "molecule/periodic_table.h"
#include "molecule/units.h"

namespace {

// A missing table is an error in the calling order, hence a logic_error rather than the
// runtime_error used for bad input.
basis_set& linked(basis_set* bs) {
  if (bs == nullptr) throw std::logic_error("molecule without a basis table (define_bs first)");
  return *bs;
}

}  // namespace

int mol_and_orb::init(const char* file) {
  const basis_set& table = linked(bs);
  std::istringstream in = molecule_detail::open_regular(file, std::string("Failed to open file ") + file, "xyz file");
  const std::string where = std::string(file) + ", line ";
  std::string line;
  std::getline(in, line);
  if (split_string(line).size() != 1) {
    std::cout << "\nERROR: file " << file << " does not conform to xyz standards." << std::endl;
    throw std::runtime_error("(see above, input error): " + where + "1 must hold one word, the atom count");
  }
  std::getline(in, line);  // comment line

  nel = 0;
  // t counts words across line ends, so an atom may span lines or share one. t / 4 is the atom's
  // index and t % 4 the word's role: t = 6 is the y coordinate of atom 2. Line numbers are kept
  // per word for the messages.
  std::size_t t = 0, number = 2;
  std::string symbol, coordinates[3];
  std::size_t symbol_line = 0, coordinate_lines[3] = {0, 0, 0};
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (t % 4 == 0) {
        // Leaving the loop here skips the increment of t, so the rest of the line counts for
        // nothing. After a symbol, a word starting with # is taken as a coordinate and refused as
        // not a number.
        if (word[0] == '#') break;  // a comment, where a symbol is expected
        symbol = word;
        symbol_line = number;
      } else {
        coordinates[t % 4 - 1] = word;
        coordinate_lines[t % 4 - 1] = number;
      }
      // The record is handled at its fourth word, before t moves on, so t / 4 still points at this
      // atom.
      if (t % 4 == 3) {
        const std::size_t position = t / 4 + 1;
        const std::string atom = " (atom " + std::to_string(position) + ")";
        const auto found = periodic_table.find(symbol);
        if (found == periodic_table.end()) {
          std::cout << " Problem with atom type " << symbol << ":" << position << ":" << nel << std::endl;
          throw std::runtime_error("Bad atom type, " + symbol + " in " + where + std::to_string(symbol_line) + atom);
        }
        const int element = found->second;
        if (!table.has_element(element))
          throw std::runtime_error(where + std::to_string(symbol_line) + ": element " + symbol + atom +
                                   " is not in the basis table " + table.table_name());
        vec3 r;
        for (std::size_t k = 0; k < 3; ++k) {
          const std::string at = where + std::to_string(coordinate_lines[k]) + ": coordinate \"" + coordinates[k] + "\"";
          if (!clib::whole_real(coordinates[k], &r[k]))
            throw std::runtime_error(at + " of atom " + std::to_string(position) + " is not a number");
          // Held in bohr: a coordinate finite in Angstrom may not be.
          if (!std::isfinite(r[k] / kAngstromPerBohr))
            throw std::runtime_error(at + " Angstrom of atom " + std::to_string(position) +
                                     " is beyond the range of a double in bohr");
        }
        // Reached only after the symbol and all three coordinates have passed, so a refused record
        // adds neither electrons nor half an atom.
        nel += table.get_nel_at(element);
        atoms.push_back(atom_type{symbol, element});
        positions.push_back(r / kAngstromPerBohr);
      }
      ++t;
    }
  }
  // A file cut inside an atom record would lose that atom without a word.
  if (t % 4 != 0)
    throw std::runtime_error(where + std::to_string(number) + ": the file ends inside atom " + std::to_string(t / 4 + 1) +
                             " (" + std::to_string(t % 4) + " of its 4 words)");
  // N is the number of records read; the count on the first line is only checked for being a
  // single word.
  N = static_cast<unsigned>(atoms.size());
  return 0;
}

namespace {

// The charges of one file, which must hold one per atom.
void read_charges(multipoles& list, const char* file, const char* kind, unsigned atoms) {
  const std::string mismatch =
      std::string("number of atoms and entries in ") + kind + " charges file does not match";
  // A file that cannot be opened would give no charges and the count error
  // alone; a pipe or a device need never end.
  std::istringstream in = molecule_detail::open_regular(
      file, mismatch + ": charge file " + file + " is missing or unreadable", std::string(kind) + " charge file");
  // Reading appends, so the size test below depends on the list being empty on entry.
  list.read_charges(in, file);
  if (list.mpls.size() != atoms)
    throw std::runtime_error(mismatch + ": " + file + " holds " + std::to_string(list.mpls.size()) +
                             " charges for " + std::to_string(atoms) + " atoms");
}

}  // namespace

int mol_and_orb::init_charges(const char* neutral_file, const char* charged_file) {
  // New lists are made for each call, because read_charges needs empty ones. N must already be
  // set, by init or cp_atompos.
  neutral = std::make_unique<multipoles>();
  charged = std::make_unique<multipoles>();
  read_charges(*neutral, neutral_file, "neutral", N);
  read_charges(*charged, charged_file, "charged", N);
  return 0;
}

int mol_and_orb::init_orbitals(Orb& set, const char* file) {
  const basis_set& table = linked(bs);
  std::vector<std::string> labels;
  // One label per basis function, atom by atom: atoms with 5 and 1 functions give 6 labels, the
  // last one belonging to the second atom.
  for (const atom_type& a : atoms)
    for (int k = 0; k < table.get_nbasis_at(a.lbl); ++k) labels.push_back(table.get_basis_lbl_at(a.lbl, k));
  set.init_orbitals(labels.data(), static_cast<int>(labels.size()), file);
  // Linked only once reading has succeeded; if it throws, orb keeps its former value. The per-atom
  // ranges are not set here but in assign_orb.
  orb = &set;
  return 0;
}

// Recounts nel and gives the set one (first function, count) pair per atom: 5 and 1 functions give
// (0, 5) and (5, 1). The set must not be null, and since it appends the ranges, linking the same
// set twice would list them twice.
void mol_and_orb::assign_orb(Orb* set) {
  const basis_set& table = linked(bs);
  orb = set;
  nel = 0;
  std::vector<std::pair<int, int>> ranges;
  int first = 0;
  for (const atom_type& a : atoms) {
    const int n = table.get_nbasis_at(a.lbl);
    ranges.emplace_back(first, n);
    first += n;
    nel += table.get_nel_at(a.lbl);
  }
  orb->assign_basis_set(bs, ranges);
}

void mol_and_orb::adopt_orb(std::unique_ptr<Orb> set) {
  // This destroys a previously owned set, so row pointers taken from it end here; assign_orb then
  // points orb at the new one.
  owned_orb = std::move(set);
  assign_orb(owned_orb.get());
}

// Leaves atoms and nel alone; a target without atoms needs cp_atoms as well, which in turn does
// not touch N.
void mol_and_orb::cp_atompos(const mol_and_orb& other) {
  positions = other.positions;
  N = other.N;
}

void mol_and_orb::cp_atoms(const mol_and_orb& other) { atoms = other.atoms; }

void mol_and_orb::cp_crg(const mol_and_orb& other) {
  // Nothing is copied unless the source has both lists, so the target's own charges then stay as
  // they were.
  if (!other.neutral || !other.charged) return;
  if (!neutral) neutral = std::make_unique<multipoles>();
  if (!charged) charged = std::make_unique<multipoles>();
  neutral->cp_mpls(*other.neutral);
  charged->cp_mpls(*other.charged);
}

void mol_and_orb::rotate_someatoms(const std::vector<int>& list, const matrix33& R, const vec3& t, const vec3& c,
                                   mol_and_orb* target) const {
  for (const int a : list) {
    // A negative index turns into a huge one, which at() refuses with std::out_of_range, as it
    // does when the target lacks that position. An atom lying at c lands on t.
    const std::size_t k = static_cast<std::size_t>(a);
    target->positions.at(k) = t + R * (positions.at(k) - c);
  }
}

// Coordinates are printed in bohr, as held, and the stream is left in fixed notation.
void mol_and_orb::print(std::ostream& out) const {
  out << std::fixed;
  for (std::size_t j = 0; j < atoms.size(); ++j)
    out << atoms[j].symbol << '\t' << positions[j].getX() << '\t' << positions[j].getY() << '\t' << positions[j].getZ()
        << '\t' << '\n';
}

void mol_and_orb::setAtomLabels(std::vector<std::string> types, std::vector<int> labels) {
  const basis_set& table = linked(bs);
  // Stops at the shorter list. The given label is stored as the element index, while the electrons
  // come from looking up the symbol; they add to nel, which is not reset.
  for (std::size_t i = 0; i < types.size() && i < labels.size(); ++i) {
    atoms.push_back(atom_type{types[i], labels[i]});
    const auto found = periodic_table.find(types[i]);
    if (found == periodic_table.end()) throw std::runtime_error("Unkown atom type " + types[i]);
    nel += table.get_nel_at(found->second);
  }
  std::cout << "Number e-" << nel << " --- Number atoms " << atoms.size() << std::endl;
}
