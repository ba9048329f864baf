// PDB atom records of a molecule, coordinates in Angstrom. Serial numbers
// run on across the molecules of one file (the caller passes the atoms
// already written) and wrap after 99999 to fit their five columns; residue
// numbers wrap after 9999 likewise, so that no record grows wider and shifts
// the coordinate columns.
#include <string>

#include "molecule/fixed_format.h"
#include "molecule/mol_and_orb.h"
#include "molecule/pdb_file.h"
#include "molecule/units.h"

namespace {

// Columns 13-16: a one-letter symbol right-aligned ("   C"), a two-letter
// one after two blanks ("  Cl"), so that chlorine never reads as carbon.
void append_atom_name(std::string& out, const std::string& symbol) {
  if (symbol.size() >= 2) {
    out += "  ";
    out.append(symbol, 0, 2);
  } else {
    out += "   ";
    out += symbol.empty() ? std::string(" ") : symbol;
  }
}

}  // namespace

void mol_and_orb::append_pdb(std::string& out, const std::string& resname, const int& offset) const {
  using namespace fixed_format;
  const unsigned first = static_cast<unsigned>(offset);
  for (unsigned j = 0; j < N; ++j) {
    const unsigned serial = (j + first + 1) % 100000u;
    const unsigned residue = ((first + 1) / N + 1) % 10000u;
    const vec3 r = positions[j] * kAngstromPerBohr;
    out += "ATOM  ";
    append_unsigned(out, serial, 5);
    out += ' ';
    append_atom_name(out, atoms[j].symbol);
    out += ' ';
    append_right(out, resname, 3);
    out += "  ";
    append_unsigned(out, residue, 4);
    out += "    ";
    append_fixed(out, r.getX(), 8, 3);
    append_fixed(out, r.getY(), 8, 3);
    append_fixed(out, r.getZ(), 8, 3);
    out += "  1.00 20.00\n";
  }
}

void mol_and_orb::write_pdb(std::string file, std::string resname, const int& offset) const {
  pdb_file out(file);
  out.write(*this, resname, offset);
  out.close();
}
