/*
 * Formats the molecule held in the global tables as report lines and changes none of it. One table
 * routine serves both length units, and the index ranges kept per atom and per shell drive the
 * nested basis listing, so they must be filled before the call.
 */
#include "vantor/writout.h"

#include <string>

#include "recio/format.h"
#include "vantor/basis_tables.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/text_words.h"

namespace vantor {
namespace {

void geometry_table(const char* title, double divisor) {
  report(std::string(" ") + title);
  report("");
  // X, Y and Z stand 12 columns apart, the width of the coordinate fields below; Z_A and Z_eff end
  // in columns 49 and 57, where their numbers end.
  report(" ATOM" + std::string(10, ' ') + "X" + std::string(11, ' ') + "Y" + std::string(11, ' ') + "Z" +
         std::string(6, ' ') + "Z_A" + std::string(3, ' ') + "Z_eff");
  report("");
  for (int iat = 1; iat <= imoleculed.natom; ++iat) {
    recio::Line line;
    line.x(2).a(ucc(cmolecule.atsym(iat).view(), 2)).x(3);
    for (int c = 1; c <= 3; ++c) line.f(rmolecule.coord(c, iat) / divisor, 12, 6);
    line.f(rmolecule.zatom(iat), 6, 1).f(rmolecule.qsoc(iat), 8, 3);
    report(line.str());
  }
}

}  // namespace

void writout() {
  report("");
  report(recio::Line().a(" MOLECULAR CHARGE                 = ").i(imolecule.icharge, 5).str());
  report(recio::Line().a(" MULTIPLICITY OF THE FIRST STATE  = ").i(imolecule.mult1, 5).str());
  report(recio::Line().a(" MULTIPLICITY OF THE SECOND STATE = ").i(imolecule.mult2, 5).str());
  report(recio::Line().a(" NUMBER OF ELECTRONS              = ").i(imoleculed.nelec, 5).str());
  report("");
  report("");
  // Coordinates are held in bohr, so they are divided by bohrang here and by 1.0 for the second
  // table.
  geometry_table("GEOMETRY IN ANGSTROM", rmolecule.bohrang);
  report("");
  geometry_table("GEOMETRY IN BOHR", 1.0);
  report("");
  report("");
  report(recio::Line().a(" NUMBER OF ATOMS                  = ").i(imolecule.natin, 6).str());
  report(recio::Line().a(" NUMBER OF SHELLS                 = ").i(imoleculed.nshell, 6).str());
  report(recio::Line().a(" NUMBER OF GTFs                   = ").i(imolecule.ngtf, 6).str());
  report(recio::Line().a(" NUMBER OF STOs                   = ").i(imoleculed.nao, 6).str());
  report("");
  report("");
  report(" BASIS SET");
  report("");
  for (int iat = 1; iat <= imoleculed.natom; ++iat) {
    report(" " + ucc(cmolecule.atsym(iat).view(), 2));
    // Shell numbers count from 1 and the range is inclusive; a first shell of 0 ends the loop at
    // once, leaving only the atom's symbol.
    for (int k = imoleculed.atsh1(iat); k >= 1 && k <= imoleculed.atsh2(iat); ++k) {
      const int l = imoleculed.shl(k);
      report(recio::Line().x(1).i(iat, 5).i(l, 5).i(imoleculed.shnpr(k), 5).i(cartesian_count(l), 5).str());
      for (int p = imoleculed.shpr1(k); p <= imoleculed.shpr2(k); ++p)
        report(recio::Line().x(4).f(rmoleculed.expo(p), 20, 9).f(rmolecule.ccoef(p), 20, 9).str());
    }
  }
}

}  // namespace vantor
