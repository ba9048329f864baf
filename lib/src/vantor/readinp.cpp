#include "vantor/readinp.h"

#include <cmath>
#include <string>

#include "recio/format.h"
#include "recio/recio.h"
#include "vantor/elements.h"
#include "vantor/fileio.h"
#include "vantor/keywords.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/text_words.h"

namespace vantor {
namespace {

// Stops the run on input record n: the report's fixed error line with the
// record number, the file, and the cause when one is known.
[[noreturn]] void read_error(long n, std::string_view cause = "") {
  std::string line = recio::Line().a(" ERROR READING INPUT LINE ").i(n, 5).str() + of_file(kInputFile);
  if (!cause.empty()) line += ": " + std::string(cause);
  fail({"", line});
}

// The next record that is not a comment; n becomes its record number. At
// the end of the file the run stops with `at_end` as the cause.
std::string next_record(long& n, std::string_view at_end) {
  std::string line(kRecordLength, ' ');
  do {
    const recio::Iostat st = recio::try_read_record(kInputUnit, line);
    if (st == recio::Iostat::End) fail_end_of_file(kInputFile, recio::records_passed(kInputUnit), at_end);
    if (st != recio::Iostat::Ok) read_error(recio::records_passed(kInputUnit) + 1, recio::last_reason());
    n = recio::records_passed(kInputUnit);
  } while (line[0] == '#');
  return line;
}

}  // namespace

void readinp() {
  long n = 0;
  const std::string first = next_record(n, "NO GEOMETRY");
  if (!finkey(first)) recio::backspace(kInputUnit);

  for (;;) {
    const std::string line = next_record(n, "THE GEOMETRY HAS NO END RECORD");
    if (finstr(line, "END")) break;
    recio::backspace(kInputUnit);
    const long begin = n;
    imolecule.natin += 1;
    const int iat = imolecule.natin;
    if (iat > MXATM)
      fail({" NUMBER OF ATOMS EXCEEDED." + at_line(begin, kInputFile), " INCREASE THE PARAMETER MXATM IN parameter AND",
            " RECOMPILE AGAIN"});

    std::string sym(2, ' ');
    const recio::Iostat st = recio::try_read_free(
        kInputUnit,
        {sym, rmolecule.coord(1, iat), rmolecule.coord(2, iat), rmolecule.coord(3, iat), rmolecule.zfac(iat)},
        kRecordLength);
    if (st == recio::Iostat::End)
      fail_end_of_file(kInputFile, recio::records_passed(kInputUnit),
                       "THE ATOM OF LINE " + std::to_string(begin) + " HAS FEWER THAN FIVE ITEMS");
    if (st != recio::Iostat::Ok) read_error(begin, recio::last_reason());
    // A value the reader accepts may still leave the range of a double
    // once in bohr or times Z: refused as a value beyond the range is.
    for (int i = 1; i <= 3; ++i)
      if (!std::isfinite(rmolecule.coord(i, iat) * rmolecule.unitf))
        read_error(begin, "A COORDINATE BEYOND THE RANGE OF A DOUBLE IN BOHR");
    n = recio::records_passed(kInputUnit);
    cmolecule.atsym(iat) = sym;
    atomdata(iat, int(begin));
    if (!std::isfinite(rmolecule.qsoc(iat))) read_error(begin, "A SPIN-ORBIT CHARGE BEYOND THE RANGE OF A DOUBLE");
  }

  if (imolecule.natin == 0) fail({"", recio::Line().a(" ERROR READING INPUT LINE ").i(n, 5).str() + of_file(kInputFile),
                                  " THE GEOMETRY HOLDS NO ATOM"});
  imoleculed.natom = imolecule.natin;
  for (int iat = 1; iat <= imoleculed.natom; ++iat)
    for (int i = 1; i <= 3; ++i) rmolecule.coord(i, iat) *= rmolecule.unitf;
}

}  // namespace vantor
