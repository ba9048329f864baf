/*
 * An atom's symbol is turned into its atomic number by a linear search of the table, and that
 * number into a spin-orbit charge by the mode in qmode. `atomdata` drives both steps and stores
 * the results in the shared records, so symbol, mode and, for "ATOM", the factor zfac must be set
 * before it is called.
 */
#include "vantor/elements.h"

#include <string>

#include "recio/format.h"
#include "vantor/fileio.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/text_words.h"

namespace vantor {
namespace {

const char* const kSymbols[kElementCount] = {
    "H ", "He", "Li", "Be", "B ", "C ", "N ", "O ", "F ", "Ne", "Na", "Mg", "Al", "Si", "P ", "S ", "Cl", "Ar", "K ",
    "Ca", "Sc", "Ti", "V ", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr",
    "Y ", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I ", "Xe", "Cs", "Ba", "La",
    "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W ", "Re", "Os",
    "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U "};

// Valence electrons counted by the effective-charge formula; -1 outside it.
int valence_count(int z) {
  if (z >= 3 && z <= 10) return z - 2;
  if (z >= 11 && z <= 18) return z - 10;
  if (z == 19 || z == 20) return z - 18;
  // Counting resumes at 3 after the gap from 21 to 30, so Z = 31 gives 3 and Z = 36 gives 8.
  if (z >= 31 && z <= 36) return z - 28;
  if (z == 37 || z == 38) return z - 36;
  if (z >= 49 && z <= 54) return z - 46;
  return -1;
}

}  // namespace

int atomic_number(const char symbol[2]) {
  const std::string s = ucc(std::string_view(symbol, 2), 2);
  for (int z = 1; z <= kElementCount; ++z)
    if (ucc(kSymbols[z - 1], 2) == s) return z;
  // No element has number 0, so callers can test it as "not found".
  return 0;
}

double sozeff(int z, std::string_view where) {
  const double zr = z;
  const int n = valence_count(z);
  if (z == 1) return 1.0;
  if (z == 2) return 2.0;
  // Carbon, with Z = 6 and n = 4, gives 6 * (0.2517 + 0.2504) = 3.0126. The ranges that use n are
  // those `valence_count` covers, so its -1 never enters a product.
  if (z >= 3 && z <= 10) return zr * (0.2517 + 0.0626 * n);
  if (z >= 11 && z <= 18) return zr * (0.7213 + 0.0144 * n);
  if ((z >= 19 && z <= 20) || (z >= 31 && z <= 36)) return zr * (0.8791 + 0.0039 * n);
  if ((z >= 37 && z <= 38) || (z >= 49 && z <= 54)) return zr * (0.9228 + 0.0017 * n);
  if (z == 26) return 0.583289 * zr;
  // This value and the one for 77 are the charge itself, not a factor of Z.
  if (z == 30) return 330.0;
  if (z == 77) return 1234.0;
  fail({"", recio::Line().a(" SOZEFF: SOZEFF IS NOT AVAILABLE FOR ATOMIC NUMBER").i(z, 5).str() + std::string(where)});
}

void atomdata(int iat, int line) {
  const FixedText<2>& sym = cmolecule.atsym(iat);
  const char s[2] = {sym[0], sym[1]};
  const int z = atomic_number(s);
  if (z == 0)
    fail({"", recio::Line().a(" ERROR READING INPUT LINE ").i(line, 5).str() + of_file(kInputFile),
          " ATOMDATA: NO ATOMIC NUMBER FOUND"});
  rmolecule.zatom(iat) = z;
  // `sozeff` is reached in this mode only, so an element outside its formula does not stop an
  // "ATOM" run. Any other mode leaves qsoc unchanged.
  if (cmolecule.qmode == "ZEFF")
    rmolecule.qsoc(iat) = sozeff(z, at_line(line, kInputFile));
  else if (cmolecule.qmode == "ATOM")
    rmolecule.qsoc(iat) = rmolecule.zfac(iat) * z;
}

}  // namespace vantor
