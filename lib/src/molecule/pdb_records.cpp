// PDB atom records of a molecule, coordinates in Angstrom. Serial numbers
// run on across the molecules of one file (the caller passes the atoms
// already written) and wrap after 99999 to fit their five columns; residue
// numbers wrap after 9999 likewise, so that no record grows wider and shifts
// the coordinate columns.
#include <cstring>
#include <string>
#include <vector>

#include "molecule/fixed_format.h"
#include "molecule/mol_and_orb.h"
#include "molecule/pdb_file.h"
#include "molecule/units.h"

namespace {

// Columns 13-16: a one-letter symbol right-aligned ("   C"), a two-letter
// one after two blanks ("  Cl"), so that chlorine never reads as carbon.
char* put_atom_name(char* at, const std::string& symbol) {
  if (symbol.size() >= 2) return fixed_format::put_right(at, symbol.data(), 2, 4);
  return fixed_format::put_right(at, symbol.empty() ? " " : symbol.data(), 1, 4);
}

char* put_text(char* at, const char* text, std::size_t size) {
  std::memcpy(at, text, size);
  return at + size;
}

}  // namespace

void mol_and_orb::append_pdb(std::string& out, const std::string& resname, const int& offset) const {
  using namespace fixed_format;
  const unsigned first = static_cast<unsigned>(offset);
  // Records gathered in a local buffer and appended several at a time; the
  // buffer always has room for one more of the widest fields, and a residue
  // name of ordinary length needs no allocation.
  const std::size_t widest = 4 * kMaxField + resname.size() + 64;
  char local[16 * 1024];
  std::vector<char> wide;
  char* buffer = local;
  std::size_t room = sizeof local;
  if (widest > room / 2) {
    wide.resize(2 * widest);
    buffer = wide.data();
    room = wide.size();
  }
  const unsigned residue = ((first + 1) / (N == 0 ? 1 : N) + 1) % 10000u;
  char* p = buffer;
  for (unsigned j = 0; j < N; ++j) {
    if (static_cast<std::size_t>(buffer + room - p) < widest) {
      out.append(buffer, static_cast<std::size_t>(p - buffer));
      p = buffer;
    }
    const unsigned serial = (j + first + 1) % 100000u;
    const vec3 r = positions[j] * kAngstromPerBohr;
    p = put_text(p, "ATOM  ", 6);
    p = put_unsigned(p, serial, 5);
    *p++ = ' ';
    p = put_atom_name(p, atoms[j].symbol);
    *p++ = ' ';
    p = put_right(p, resname.data(), resname.size(), 3);
    p = put_text(p, "  ", 2);
    p = put_unsigned(p, residue, 4);
    p = put_text(p, "    ", 4);
    p = put_fixed(p, r.getX(), 8, 3);
    p = put_fixed(p, r.getY(), 8, 3);
    p = put_fixed(p, r.getZ(), 8, 3);
    p = put_text(p, "  1.00 20.00\n", 13);
  }
  out.append(buffer, static_cast<std::size_t>(p - buffer));
}

void mol_and_orb::write_pdb(std::string file, std::string resname, const int& offset) const {
  pdb_file out(file);
  out.write(*this, resname, offset);
  out.close();
}
