/*
 * Loads MO coefficients from a formatted text file into c, one orbital per column, and converts
 * them from the spherical basis to one of size nao. The unit is rewound, moved to the first MO
 * heading, then read orbital by orbital, each heading checked before its coefficients. Afterwards
 * turbord must work on c before motrsc transforms it, and the matrix is listed once in each form.
 */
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

constexpr std::size_t kField = 20;
constexpr int kDecimals = 14;  // the file's layout is (4D20.14)
constexpr int kPerRecord = 4;

void skip_records(int unit, int n) {
  std::string rec;
  for (int k = 0; k < n; ++k) recio::read_line(unit, rec);
}

// A fault of the record just read, named by file and line.
[[noreturn]] void record_fault(const std::string& file, int unit, const std::string& what) {
  vantor::fail_free(recio::Line()
                        .a("TURBOMOLE: ")
                        .a(file)
                        .a(", LINE ")
                        .i(recio::records_passed(unit), 0)
                        .a(": ")
                        .a(what)
                        .str());
}

// The MO heading must announce as many coefficients as the basis has
// spherical AOs: a file for another basis is refused before it is read.
void check_heading(const std::string& heading, int nbf, const std::string& file, int unit) {
  const auto p = heading.find("nsaos=");
  if (p == std::string::npos) record_fault(file, unit, "MO HEADING WITHOUT nsaos=");
  // Blanks after the equals sign are skipped and the number ends at the next blank or at the end
  // of the record, so "nsaos= 38 x" gives 38.
  const auto b = heading.find_first_not_of(' ', p + 6);
  const auto e = b == std::string::npos ? b : heading.find(' ', b);
  int n = 0;
  std::string message;
  if (b == std::string::npos ||
      !recio::parse_integer(heading.substr(b, e == std::string::npos ? std::string::npos : e - b), n, message))
    record_fault(file, unit, "MO HEADING WITHOUT A NUMBER AFTER nsaos=");
  if (n != nbf)
    record_fault(file, unit,
                  "nsaos=" + std::to_string(n) + ", THE BASIS HAS " + std::to_string(nbf) + " SPHERICAL AOs");
}

}  // namespace

void turbomole(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state,
               std::string_view coord, int unit) {
  using vantor::imoleculed;
  const std::string title = listing_title(spin, state);
  const std::string file = unit_name(unit);
  recio::rewind(unit);

  if (vantor::lmolecule.luks) {
    std::string key;
    if (word(spin) == "ALPHA")
      key = "alpha";
    else if (word(spin) == "BETA")
      key = "beta ";
    else
      vantor::fail_free("TURBOMOLE: UNKNOWN READING MODE");
    std::string rec(80, ' ');
    for (;;) {
      const recio::Iostat st = recio::try_read_record(unit, rec);
      if (st == recio::Iostat::End)
        vantor::fail_free("TURBOMOLE: " + file + " HOLDS NO " + std::string(word(key)) + " MO BLOCK");
      if (st != recio::Iostat::Ok) recio::error_stop_last();
      // Characters 8 to 12 carry the spin word, as in $uhfmo_alpha; five are compared, which is
      // why the beta key ends in a blank.
      if (rec.compare(7, 5, key) == 0) break;
    }
    // The matching record is already consumed, so two more skips reach the first MO heading; the
    // other branch needs three from the top.
    skip_records(unit, 2);
  } else {
    skip_records(unit, 3);
  }

  if (word(coord) == "CARTESIAN") vantor::fail_free("CARTESIAN CONVERSION AOs IS NOT AVAILABLE");
  if (word(coord) != "SPHERICAL") vantor::fail_free("TURBOMOLE: UNKNOWN MOs OPTION");
  const int nbf = imoleculed.nsph;

  // Only the leading nbf by nbf part is filled below; whatever c holds beyond it stays zero.
  c.zero();
  std::string rec, message;
  for (int j = 1; j <= nbf; ++j) {
    recio::read_line(unit, rec);
    check_heading(rec, nbf, file, unit);
    // With nbf = 10, first runs 1, 5, 9 and the records give 4, 4 and 2 coefficients.
    for (int first = 1; first <= nbf; first += kPerRecord) {
      recio::read_line(unit, rec);
      for (int k = 0; k < kPerRecord && first + k <= nbf; ++k) {
        const std::size_t at = std::size_t(k) * kField;
        // Calling substr beyond the end of a short record would throw, so a field starting there
        // is passed on as empty.
        const std::string_view field =
            at < rec.size() ? std::string_view(rec).substr(at, kField) : std::string_view();
        double v = 0;
        if (!recio::field_real(field, kDecimals, v, message)) record_fault(file, unit, message);
        if (const std::string fault = coefficient_fault(v); !fault.empty()) record_fault(file, unit, fault);
        c(first + k, j) = v;
      }
    }
  }

  turbord(c, imoleculed.nao, coord);
  list_mos(c, occv, title, true, nbf, nbf);
  // The transformed matrix gets its own storage, which c then takes over for the second listing.
  MoMatrix w = make_matrix(imoleculed.nao, "TURBOMOLE");
  motrsc(c, w, imoleculed.nao);
  c = std::move(w);
  list_mos(c, occv, title, false, imoleculed.nao, imoleculed.nao);
}

}  // namespace twostate
