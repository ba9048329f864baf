#include "vantor/readinp.h"

#include <cmath>
#include <string>

#include "recio/format.h"
#include "recio/recio.h"
#include "vantor/elements.h"
#include "vantor/keywords.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/text_words.h"

namespace vantor {
namespace {

[[noreturn]] void read_error(long n) { fail({"", recio::Line().a(" ERROR READING INPUT LINE ").i(n, 5).str()}); }

// The next record that is not a comment; n becomes its record number.
std::string next_record(long& n) {
  std::string line(kRecordLength, ' ');
  do {
    recio::read_record(kInputUnit, line);
    n = recio::records_passed(kInputUnit);
  } while (line[0] == '#');
  return line;
}

}  // namespace

void readinp() {
  long n = 0;
  const std::string first = next_record(n);
  if (!finkey(first)) recio::backspace(kInputUnit);

  for (;;) {
    const std::string line = next_record(n);
    if (finstr(line, "END")) break;
    recio::backspace(kInputUnit);
    const long begin = n;
    imolecule.natin += 1;
    const int iat = imolecule.natin;
    if (iat > MXATM)
      fail({" NUMBER OF ATOMS EXCEEDED.", " INCREASE THE PARAMETER MXATM IN parameter AND", " RECOMPILE AGAIN"});

    std::string sym(2, ' ');
    const recio::Iostat st = recio::try_read_free(
        kInputUnit,
        {sym, rmolecule.coord(1, iat), rmolecule.coord(2, iat), rmolecule.coord(3, iat), rmolecule.zfac(iat)},
        kRecordLength);
    if (st == recio::Iostat::End) recio::error_stop(kInputUnit, "end of file");
    if (st != recio::Iostat::Ok) read_error(begin);
    // A value the reader accepts may still leave the range of a double
    // once in bohr or times Z: refused as a value beyond the range is.
    for (int i = 1; i <= 3; ++i)
      if (!std::isfinite(rmolecule.coord(i, iat) * rmolecule.unitf)) read_error(begin);
    n = recio::records_passed(kInputUnit);
    cmolecule.atsym(iat) = sym;
    atomdata(iat, int(begin));
    if (!std::isfinite(rmolecule.qsoc(iat))) read_error(begin);
  }

  if (imolecule.natin == 0)
    fail({"", recio::Line().a(" ERROR READING INPUT LINE ").i(n, 5).str(), " THE GEOMETRY HOLDS NO ATOM"});
  imoleculed.natom = imolecule.natin;
  for (int iat = 1; iat <= imoleculed.natom; ++iat)
    for (int i = 1; i <= 3; ++i) rmolecule.coord(i, iat) *= rmolecule.unitf;
}

}  // namespace vantor
