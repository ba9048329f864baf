#include "vantor/readbas.h"

#include <cmath>
#include <string>

#include "recio/format.h"
#include "recio/recio.h"
#include "vantor/basis_tables.h"
#include "vantor/fileio.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/text_words.h"

namespace vantor {
namespace {

[[noreturn]] void scan_error(long n, std::string_view cause) {
  fail(recio::Line().a("ERROR READING BASIS SET INPUT LINE").i(n, 5).str() + of_file(kBasisFile) + ": " +
       std::string(cause));
}

[[noreturn]] void shell_error(long n, std::string_view cause) {
  fail({"", recio::Line().a(" READSHGF: ERROR READING BASIS SET INPUT LINE").i(n, 5).str() + of_file(kBasisFile) +
                ": " + std::string(cause)});
}

[[noreturn]] void limit_error(const char* what, const char* parameter, long n) {
  fail({"", std::string(" NUMBER OF ") + what + " EXCEEDED." + at_line(n, kBasisFile),
        std::string(" INCREASE THE PARAMETER ") + parameter + " IN parameter AND", " RECOMPILE AGAIN"});
}

[[noreturn]] void end_of_file(std::string_view cause) {
  fail_end_of_file(kBasisFile, recio::records_passed(kBasisUnit), cause);
}

// The next record; n becomes its record number. False at the end of the
// file.
bool try_next_record(long& n, std::string& line) {
  line.assign(kRecordLength, ' ');
  const recio::Iostat st = recio::try_read_record(kBasisUnit, line);
  if (st == recio::Iostat::End) return false;
  if (st != recio::Iostat::Ok) scan_error(recio::records_passed(kBasisUnit) + 1, recio::last_reason());
  n = recio::records_passed(kBasisUnit);
  return true;
}

// The same where the file must go on; `at_end` is the cause when it ends.
std::string next_record(long& n, std::string_view at_end) {
  std::string line;
  if (!try_next_record(n, line)) end_of_file(at_end);
  return line;
}

// A free-format read over 80-column records starting at the next record;
// failures are reported as the record on which the read began, an end of
// the file with `at_end` as its cause.
void read_items(recio::Items items, long& nline, std::string_view at_end) {
  const long begin = recio::records_passed(kBasisUnit) + 1;
  const recio::Iostat st = recio::try_read_free(kBasisUnit, items, kRecordLength);
  if (st == recio::Iostat::End) end_of_file(at_end);
  if (st != recio::Iostat::Ok) shell_error(begin, recio::last_reason());
  nline = recio::records_passed(kBasisUnit);
}

// shell_line of every shell read, index k - 1.
std::vector<long>& shell_lines() {
  static std::vector<long> lines;
  return lines;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool finele(std::string_view line, std::string_view sym, std::vector<int>& list, int iat, long nline) {
  if (line.find('.') != std::string_view::npos) return false;
  const auto words = record_words(line);
  if (words.empty()) return false;  // a blank record ends the search; it names no atom
  bool found = false;
  bool number_list = true;
  for (char c : line)
    if (is_letter(c) || c == '#' || c == '?' || c == '!' || c == '*') number_list = false;
  if (number_list) {
    // One more value per attempt, until the value just read is the closing 0.
    for (std::size_t k = 1;; ++k) {
      if (list.size() < k) list.resize(k);
      const recio::Iostat st = recio::try_read_free(line, {recio::Item::integers(list.data(), k)});
      if (st != recio::Iostat::Ok) {
        const std::string cause =
            st == recio::Iostat::End ? "A LIST OF ATOM NUMBERS WITHOUT ITS CLOSING 0" : recio::last_reason();
        fail({"", recio::Line().a(" FINELE: ERROR READING BASIS SET INPUT LINE").i(nline, 5).str() +
                      of_file(kBasisFile) + ": " + cause});
      }
      if (list[k - 1] == 0) break;
    }
    for (int number : list) {
      if (number == 0) break;
      if (number == iat) found = true;
    }
  }
  const std::string want = ucc(sym, sym.size());
  const std::string wanted(want.substr(0, want.find_last_not_of(' ') + 1));
  for (std::string_view w : words)
    if (!wanted.empty() && ucc(w, w.size()) == wanted) found = true;
  return found;
}

void readshgf(int iat, long& nline) {
  auto& im = imolecule;
  auto& d = imoleculed;
  std::string type(2, ' ');
  int np = 0;
  double scale = 0.0;
  const long header = recio::records_passed(kBasisUnit) + 1;
  read_items({type, np, scale}, nline, "THE SHELL HEADER OF LINE " + std::to_string(header) + " IS CUT SHORT");
  const std::string short_shell =
      "THE SHELL OF LINE " + std::to_string(header) + " HAS FEWER PRIMITIVES THAN IT STATES";
  if (np < 1) shell_error(header, "A SHELL OF " + std::to_string(np) + " PRIMITIVES");
  const std::string t = ucc(type, 2);
  int l = -1;
  if (t == "S ") l = 0;
  if (t == "P ") l = 1;
  if (t == "D ") l = 2;
  if (t == "F ") l = 3;
  const bool sp = t == "SP";
  if (l < 0 && !sp)
    fail({"", " MAXIMUM L QUANTUM NUMBER FOR ORBITAL BASIS CANNOT BE LARGER THAN 3" + at_line(header, kBasisFile)});

  if (d.nshell + (sp ? 2 : 1) > MXSH) limit_error("SHELLS", "MXSH", header);
  shell_lines().resize(std::size_t(d.nshell), 0);
  shell_lines().resize(std::size_t(d.nshell) + (sp ? 2 : 1), header);
  const int ncart = sp ? 4 : cartesian_count(l);
  if (d.nao + ncart > MXAO) limit_error("AOs", "MXAO", header);
  // Exponents must come out positive and finite, times the squared scale
  // too: a zero, negative or overflowing one would reach the integrals (with
  // TDB nothing else looks at it) and give no number.
  const double s2 = scale * scale;
  if (!(s2 > 0.0) || !std::isfinite(s2)) shell_error(header, "A SCALE FACTOR THAT GIVES NO POSITIVE FINITE SQUARE");
  auto exponent_of = [&](int p, long record) {
    rmoleculed.expo(p) *= s2;
    if (!(rmoleculed.expo(p) > 0.0) || !std::isfinite(rmoleculed.expo(p)))
      shell_error(record, "AN EXPONENT THAT IS NOT POSITIVE AND FINITE TIMES THE SQUARED SCALE");
  };

  if (!sp) {
    d.nshell += 1;
    d.shatom(d.nshell) = iat;
    d.shl(d.nshell) = l;
    d.shnpr(d.nshell) = np;
    d.nao += ncart;
    for (int p = 1; p <= np; ++p) {
      if (im.ngtf + 1 > MXGTF) limit_error("GTFs", "MXGTF", header);
      im.ngtf += 1;
      const long record = recio::records_passed(kBasisUnit) + 1;
      read_items({rmoleculed.expo(im.ngtf), rmolecule.ccoef(im.ngtf)}, nline, short_shell);
      exponent_of(im.ngtf, record);
    }
    return;
  }

  d.nshell += 2;
  for (int s = 0; s < 2; ++s) {
    const int k = d.nshell - 1 + s;
    d.shatom(k) = iat;
    d.shl(k) = s;
    d.shnpr(k) = np;
  }
  d.nao += 4;
  if (im.ngtf + 2LL * np > MXGTF) limit_error("GTFs", "MXGTF", header);
  for (int p = 1; p <= np; ++p) {
    const int ks = im.ngtf + p, kp = im.ngtf + np + p;
    const long record = recio::records_passed(kBasisUnit) + 1;
    read_items({rmoleculed.expo(ks), rmolecule.ccoef(ks), rmolecule.ccoef(kp)}, nline, short_shell);
    exponent_of(ks, record);
    rmoleculed.expo(kp) = rmoleculed.expo(ks);
  }
  im.ngtf += 2 * np;
}

long shell_line(int k) {
  const auto& lines = shell_lines();
  return k >= 1 && std::size_t(k) <= lines.size() ? lines[std::size_t(k) - 1] : 0;
}

void readbas() {
  shell_lines().clear();
  const int natom = imoleculed.natom;
  std::vector<long> header(std::size_t(natom) + 1, 0);
  std::vector<int> list;

  // Pass 1: the header record of every atom.
  std::string line;
  for (int i = 1; i <= natom; ++i) {
    recio::rewind(kBasisUnit);
    const std::string sym = cmolecule.atsym(i).str();
    const std::string missing = " READBAS: CANNOT FIND BASIS SET FOR THE ELEMENT " + ucc(sym, 2);
    long n = 0;
    while (header[i] == 0) {
      // A file that simply ends without the element has no block for it.
      if (!try_next_record(n, line))
        fail({"", missing + " (" + kBasisFile + " ENDS AFTER LINE " + std::to_string(n) + ")"});
      if (line[0] == '#') continue;
      if (finele(line, sym, list, i, n)) {
        header[i] = n;
        break;
      }
      if (finstr(line, "END"))
        fail({"", missing + " (SEARCH ENDED AT LINE " + std::to_string(n) + of_file(kBasisFile) + ")"});
    }
  }

  // Pass 2: the shells of every block, atom by atom.
  for (int i = 1; i <= imolecule.natin; ++i) {
    recio::rewind(kBasisUnit);
    const std::string block = "THE BLOCK OF ATOM " + std::to_string(i) + " (LINE " + std::to_string(header[i]) + ")";
    long n = 0;
    while (n < header[i]) next_record(n, "THE FILE WAS CUT DURING THE RUN");
    for (;;) {
      readshgf(i, n);
      const std::string record = next_record(n, block + " HAS NO END RECORD");
      if (finstr(record, "***") || finstr(record, "END")) break;
      recio::backspace(kBasisUnit);
      n = recio::records_passed(kBasisUnit);
    }
  }
  recio::rewind(kBasisUnit);
}

}  // namespace vantor
