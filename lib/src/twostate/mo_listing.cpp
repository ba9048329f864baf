/*
 * Writes MO sets to the listing unit in blocks of five columns, in two layouts. Each block builds
 * its header lines side by side in one pass over its MOs, then writes one row per AO. The last
 * block is narrower when the count is no multiple of five: 12 MOs give 1..5, 6..10 and 11..12.
 */
#include "twostate/mo_listing.h"

#include <algorithm>

#include "recio/format.h"
#include "recio/recio.h"
#include "twostate/units.h"
#include "vantor/records.h"

namespace twostate {
namespace {

constexpr int kBlock = 5;

void put(const std::string& line) { recio::write_record(kListingUnit, line); }

// The cut to four characters keeps the coefficient columns in line, since the headers assume that
// label width.
std::string label4(bool spherical, int p) {
  const auto& lab = spherical ? vantor::cmolecule.aolabs(p) : vantor::cmolecule.aolabc(p);
  return lab.str().substr(0, 4);
}

}  // namespace

std::string listing_title(std::string_view spin, std::string_view state) {
  return std::string(word(spin)) + " MO COEFFICIENTS OF THE " + std::string(word(state)) + " STATE";
}

void list_mos(const MoMatrix& c, const double* occv, const std::string& title, bool spherical, int nmo, int nrow) {
  put("");
  put(" " + recio::fit(title, 80));
  put(std::string(" COEFFICIENTS OF ") + (spherical ? "SPHERICAL" : "CARTESIAN") + " MOs");
  for (int first = 1; first <= nmo; first += kBlock) {
    const int last = std::min(nmo, first + kBlock - 1);
    recio::Line numbers, occupations;
    numbers.x(6);
    // Nine blanks match the I5 row number plus the four-character label, so each occupation stands
    // right above its coefficients; the first field ends in column 19.
    occupations.x(9);
    for (int j = first; j <= last; ++j) {
      numbers.i(j, 10);
      occupations.f(occv[j - 1], 10, 5);
    }
    put(numbers.str());
    put(occupations.str());
    put("");
    for (int p = 1; p <= nrow; ++p) {
      recio::Line row;
      row.i(p, 5).a(label4(spherical, p));
      for (int j = first; j <= last; ++j) row.f(c(p, j), 10, 5);
      put(row.str());
    }
  }
}

void list_demon_mos(const MoMatrix& c, const double* occv, const double* energies, const std::string& title) {
  const int nao = vantor::imoleculed.nao;
  put("");
  recio::write_free(kListingUnit, recio::fit(title, 80));
  recio::write_free(kListingUnit, "COEFFICIENTS OF CARTESIAN MOs");
  for (int first = 1; first <= nao; first += kBlock) {
    const int last = std::min(nao, first + kBlock - 1);
    recio::Line numbers, occupations, levels;
    numbers.x(4);
    // Rows here carry no AO number, so the lead is the label's four characters alone.
    occupations.x(4);
    levels.x(4);
    for (int j = first; j <= last; ++j) {
      numbers.i(j, 9);
      occupations.f(occv[j - 1], 10, 5);
      levels.f(energies[j - 1], 10, 5);
    }
    put(numbers.str());
    put(occupations.str());
    put(levels.str());
    put("");
    for (int p = 1; p <= nao; ++p) {
      recio::Line row;
      row.a(label4(false, p));
      for (int j = first; j <= last; ++j) row.f(c(p, j), 10, 5);
      put(row.str());
    }
  }
}

}  // namespace twostate
