/*
 * Reads one spin's MO coefficients from a text file of keyed blocks, lists them and hands them
 * back over Cartesian AOs. The unit is rewound and scanned for the key, the count on that record
 * is checked against the basis, and the values go column by column into c. Spherical input is
 * listed twice, before and after motrsc fills the matrix that replaces c.
 */
#include <algorithm>
#include <string>

#include "recio/format.h"
#include "recio/numbers.h"
#include "recio/recio.h"
#include "twostate/ao_order.h"
#include "twostate/mo_listing.h"
#include "twostate/readmos.h"
#include "twostate/units.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

// Both keys are exactly this long, the beta one through its trailing blank, because the scan
// compares this many characters of a record with the whole key.
constexpr std::size_t kKeyLength = 21;
constexpr int kGroup = 5;

// The value count "N=" of a key record, or -1 when it holds none.
long long key_count(const std::string& rec) {
  // Takes the token after "N=" up to the next blank, so "N=   25" gives 25. The -1 for a count
  // that is absent or does not parse can never equal the caller's need, which is a square.
  const auto p = rec.find("N=");
  if (p == std::string::npos) return -1;
  const auto b = rec.find_first_not_of(' ', p + 2);
  if (b == std::string::npos) return -1;
  const auto e = rec.find(' ', b);
  int n = 0;
  std::string message;
  if (!recio::parse_integer(rec.substr(b, e == std::string::npos ? std::string::npos : e - b), n, message)) return -1;
  return n;
}

}  // namespace

void gaussian(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state,
              std::string_view coord, int unit) {
  using vantor::imoleculed;
  const std::string title = listing_title(spin, state);
  recio::rewind(unit);

  std::string key;
  if (word(spin) == "ALPHA")
    key = "Alpha MO coefficients";
  else if (word(spin) == "BETA")
    key = "Beta MO coefficients ";
  else
    vantor::fail_free("RADMOS: UNKNOWN READING MODE");

  int nbf = 0;
  if (word(coord) == "SPHERICAL")
    nbf = imoleculed.nsph;
  else if (word(coord) == "CARTESIAN")
    nbf = imoleculed.nao;
  else
    vantor::fail_free("GAUSSIAN: UNKNOWN MOs OPTION");
  const bool spherical = word(coord) == "SPHERICAL";

  const std::string file = unit_name(unit);
  std::string rec(80, ' ');
  for (;;) {
    const recio::Iostat st = recio::try_read_record(unit, rec);
    if (st == recio::Iostat::End)
      vantor::fail_free("GAUSSIAN: " + file + " HOLDS NO \"" + std::string(word(key)) + "\" BLOCK");
    if (st != recio::Iostat::Ok) recio::error_stop_last();
    if (rec.compare(0, kKeyLength, key) == 0) break;
  }
  const long long have = key_count(rec);
  // Widened before the multiplication, so that a large basis does not overflow int.
  const long long need = static_cast<long long>(nbf) * nbf;
  if (have != need)
    vantor::fail_free(recio::Line()
                          .a("GAUSSIAN: ")
                          .a(file)
                          .a(", LINE ")
                          .i(recio::records_passed(unit), 0)
                          .a(": ")
                          .a(have < 0 ? std::string("NO VALUE COUNT N=") : "N=" + std::to_string(have))
                          .a(", THE BASIS NEEDS ")
                          .i(need, 0)
                          .a(" (")
                          .i(nbf, 0)
                          .a(spherical ? " SPHERICAL" : " CARTESIAN")
                          .a(" AOs SQUARED)")
                          .str());

  c.zero();
  double group[kGroup];
  for (long long v = 0; v < need; v += kGroup) {
    // The last record holds what is left: for nbf = 7 the 49 values end with a group of 4 at v =
    // 45.
    const int k = int(std::min<long long>(kGroup, need - v));
    const recio::Iostat st = recio::try_read_free(unit, {recio::Item::reals(group, std::size_t(k))}, 80);
    if (st != recio::Iostat::Ok) recio::error_stop_last();
    for (int t = 0; t < k; ++t) {
      const std::string fault = coefficient_fault(group[t]);
      if (!fault.empty())
        vantor::fail_free(
            recio::Line().a("GAUSSIAN: ").a(file).a(", LINE ").i(recio::records_passed(unit), 0).a(": ").a(fault).str());
      const long long idx = v + t;
      // The file runs down each MO in turn: with nbf = 7, idx 9 is row 3 of column 2. When nbf is
      // below nao, the rows and columns beyond it keep the zeros set above.
      c(int(idx % nbf) + 1, int(idx / nbf) + 1) = group[t];
    }
  }

  orbord(c, imoleculed.nao, coord);
  list_mos(c, occv, title, spherical, nbf, nbf);
  if (spherical) {
    MoMatrix w = make_matrix(imoleculed.nao, "GAUSSIAN");
    motrsc(c, w, imoleculed.nao);
    c = std::move(w);
    list_mos(c, occv, title, false, imoleculed.nao, imoleculed.nao);
  }
}

}  // namespace twostate
