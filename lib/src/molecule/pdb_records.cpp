// PDB atom records of a molecule, coordinates in Angstrom. Serial numbers
// run on across the molecules of one file (the caller passes the atoms
// already written) and wrap after 99999 to fit their five columns; residue
// numbers wrap after 9999 likewise, so that no record grows wider and shifts
// the coordinate columns.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "molecule/mol_and_orb.h"
#include "molecule/units.h"

namespace {

// Columns 13-16: a one-letter symbol right-aligned ("   C"), a two-letter
// one after two blanks ("  Cl"), so that chlorine never reads as carbon.
std::string atom_name(const std::string& symbol) {
  if (symbol.size() >= 2) return "  " + symbol.substr(0, 2);
  return "   " + (symbol.empty() ? std::string(" ") : symbol);
}

}  // namespace

void mol_and_orb::write_pdb(std::string file, std::string resname, const int& offset) const {
  std::FILE* f = std::fopen(file.c_str(), offset == 0 ? "w" : "a");
  if (f == nullptr) throw std::runtime_error("Cannot open PDB file " + file);
  const unsigned first = static_cast<unsigned>(offset);
  for (unsigned j = 0; j < N; ++j) {
    const unsigned serial = (j + first + 1) % 100000u;
    const unsigned residue = ((first + 1) / N + 1) % 10000u;
    const vec3 r = positions[j] * kAngstromPerBohr;
    std::fprintf(f, "ATOM  %5u %4s %3s %1s%4u    %8.3f%8.3f%8.3f%6.2f%6.2f\n", serial,
                 atom_name(atoms[j].symbol).c_str(), resname.c_str(), " ", residue, r.getX(), r.getY(), r.getZ(), 1.0,
                 20.0);
  }
  const bool written = std::ferror(f) == 0;
  if (std::fclose(f) != 0 || !written) throw std::runtime_error("Failed to write PDB file " + file);
}
