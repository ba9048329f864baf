#include "vantor/ioscr.h"

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "clib/leftover_removal.h"
#include "recio/format.h"
#include "recio/recio.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace vantor {
namespace {

// What this run did with one scratch file.
struct ScratchFile {
  bool created = false;       // opened (and so emptied) by this run
  std::string path;           // name it was created under
  std::vector<bool> written;  // written[rec] for rec >= 1
};

ScratchFile scratch[kScratchLastUnit - kScratchFirstUnit + 1];

ScratchFile& scratch_of(int unit) { return scratch[unit - kScratchFirstUnit]; }

int unit_of(std::string_view key) {
  const auto e = key.find_last_not_of(' ');
  const std::string_view k = e == std::string_view::npos ? std::string_view() : key.substr(0, e + 1);
  if (k == "ZERO") return 11;
  if (k == "MOME") return 12;
  if (k == "PMAT") return 13;
  return 0;
}

bool same_word(std::string_view text, std::string_view word) {
  const auto e = text.find_last_not_of(' ');
  return (e == std::string_view::npos ? std::string_view() : text.substr(0, e + 1)) == word;
}

// "<head> <name, 10 columns> (Unit<unit, 5 columns>)<tail>"
std::string file_message(std::string_view head, const std::string& name, std::string_view unit_word, int unit,
                         std::string_view tail = "") {
  return recio::Line().x(1).a(head).a(name).a(" (").a(unit_word).i(unit, 5).a(")").a(tail).str();
}

void create(int unit, const std::string& name, const std::string& path, int n) {
  ScratchFile& f = scratch_of(unit);
  const long long recl = 8LL * n;
  if (recl > 2147483647LL || path.empty())
    fail(file_message("ERROR TRYING TO OPEN THE FILE ", name, "Unit", unit));
  // Created new: a stale file of an earlier run goes, and a link (or
  // anything else) at the name is refused, never written through. The I/O
  // layer's own stops end the process with exit(), and a scheduler ends an
  // overrunning job with a signal: the file goes then too, its name listed
  // as it is made (the unit takes the descriptor after).
  f.path = path;
  const auto make = [&f] { return clib::create_listed(f.path.c_str(), O_RDWR, 0666); };
  if (recio::try_open_fresh(unit, path, recio::OpenSpec::direct(int(recl)), make) != recio::Iostat::Ok)
    fail(file_message("ERROR TRYING TO OPEN THE FILE ", name, "Unit", unit, ": " + recio::last_reason()));
  f.created = true;
  f.written.clear();
}

}  // namespace

void ioscr(double* a, int n, std::string_view mode, std::string_view key, int irec) {
  const int unit = unit_of(key);
  if (unit == 0) fail(recio::Line().x(1).a("IOSCR:UNKNOWN KEYWORD ").a(key).str());
  // Messages show the name with its ten columns; the file has no trailing blanks.
  const std::string name = cfileio.fname(unit).str();
  const std::string path = cfileio.fname(unit).trimmed();
  ScratchFile& f = scratch_of(unit);

  if (const auto info = recio::inquire(unit)) {
    if (info->access != recio::Access::Direct)
      fail(file_message("THE FILE ", name, "UNIT", unit, " WAS NOT OPENED WITH DIRECT ACCESS"));
    if (info->form != recio::Form::Unformatted)
      fail(file_message("THE FILE ", name, "UNIT", unit, " WAS NOT OPENED AS UNFORMATTED"));
  }

  if (same_word(mode, "WRITE")) {
    if (n < 1 || irec < 1) fail(file_message("ERROR TRYING TO WRITE IN THE FILE ", name, "Unit", unit));
    if (!f.created) create(unit, name, path, n);
    if (recio::try_write_direct(unit, irec, a, 8 * std::size_t(n)) != recio::Iostat::Ok)
      fail(file_message("ERROR TRYING TO WRITE IN THE FILE ", name, "Unit", unit, ": " + recio::last_reason()));
    if (f.written.size() <= std::size_t(irec)) f.written.resize(std::size_t(irec) + 1, false);
    f.written[std::size_t(irec)] = true;
    return;
  }
  if (same_word(mode, "READ")) {
    if (!f.created) {
      // A file left by an earlier or foreign run is no data of this run.
      if (!recio::inquire_file(path).exists)
        fail(file_message("THE FILE ", name, "UNIT", unit, " CANNOT BE FOUND TO BE READ"));
    }
    if (!f.created || irec < 1 || std::size_t(irec) >= f.written.size() || !f.written[std::size_t(irec)])
      fail(recio::Line()
               .x(1)
               .a("IOSCR: RECORD")
               .i(irec, 5)
               .a(" UNDER KEY ")
               .a(key)
               .a(" WAS NOT WRITTEN BY THIS RUN")
               .str());
    if (n < 1) fail(file_message("ERROR TRYING TO READ FROM THE FILE ", name, "Unit", unit));
    if (recio::try_read_direct(unit, irec, a, 8 * std::size_t(n)) != recio::Iostat::Ok)
      fail(file_message("ERROR TRYING TO READ FROM THE FILE ", name, "Unit", unit, ": " + recio::last_reason()));
    return;
  }
  fail(recio::Line().x(1).a("UNKNOWN IOSCR OPTION").str());
}

void remove_scratch_files() {
  for (int unit = kScratchFirstUnit; unit <= kScratchLastUnit; ++unit) {
    ScratchFile& f = scratch_of(unit);
    if (!f.created) continue;
    recio::try_close(unit, recio::CloseStatus::Delete);
    std::remove(f.path.c_str());  // in case the close could not delete it
    clib::forget_leftover(f.path.c_str());
    f.created = false;
    f.written.clear();
  }
}

}  // namespace vantor
