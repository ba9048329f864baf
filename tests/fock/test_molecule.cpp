/*
 * Builds a molecule from a list of atoms by writing small text files into the object's temporary
 * directory and letting the molecular model read them back. The basis set is chosen first, then
 * the geometry is loaded, and the orbitals come last, because the default unit matrix is sized by
 * the basis functions of the loaded atoms.
 */
#include "test_molecule.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fock_test {

TestMolecule::TestMolecule(const std::vector<Atom>& atoms, const std::string& basis,
                           const std::string& orbital_file) {
  bs_.set_basis_set(basis);
  mol_.define_bs(bs_);
  const std::string xyz = dir_.file("m.xyz");
  {
    // The inner scope closes the stream, so the text has reached the file before init opens it.
    std::ofstream f(xyz);
    f << atoms.size() << "\ntest molecule\n";
    f.precision(17);
    for (const Atom& a : atoms) f << a.symbol << ' ' << a.x << ' ' << a.y << ' ' << a.z << '\n';
  }
  mol_.init(xyz.c_str());
  std::string orb = orbital_file;
  if (orb.empty()) {
    const int n = functions();
    std::vector<std::vector<double>> unit(static_cast<std::size_t>(n),
                                          std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (int i = 0; i < n; ++i) unit[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0;
    orb = dir_.file("m.orb");
    write_orbital_file(orb, unit);
  }
  mol_.init_orbitals(orb_, orb.c_str());
  mol_.assign_orb(&orb_);
}

int TestMolecule::functions() const {
  int n = 0;
  for (unsigned i = 0; i < mol_.getN(); ++i) n += bs_.get_nbasis_at(mol_.getlbl(static_cast<int>(i)));
  return n;
}

void write_orbital_file(const std::string& file, const std::vector<std::vector<double>>& rows) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) throw std::runtime_error("cannot write " + file);
  std::fprintf(f, "(5D15.8)\n");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::fprintf(f, "%5zu Alpha MO OE=0.0D+00\n", i + 1);
    const std::size_t n = rows[i].size();
    // Five values go on a line: with n = 7 the breaks follow m = 4 and m = 6, and a row of exactly
    // five gets one break, not two.
    for (std::size_t m = 0; m < n; ++m)
      std::fprintf(f, "% 15.8E%s", rows[i][m], (m % 5 == 4 || m + 1 == n) ? "\n" : "");
  }
  std::fclose(f);
}

}  // namespace fock_test
