#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clib/tvutil_files.h"
#include "recio/format.h"
#include "recio/recio.h"
#include "twostate/mo_listing.h"
#include "twostate/readmos.h"
#include "twostate/units.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void restart_fault(const char* message, const std::string& file, long record, const std::string& what) {
  vantor::fail({"", std::string(" ") + message,
                recio::Line().x(1).a(file).a(", RECORD ").i(record, 0).a(": ").a(what).str()});
}

bool read_marker(std::FILE* f, std::uint32_t& len, bool& at_end) {
  unsigned char b[4];
  const std::size_t got = std::fread(b, 1, 4, f);
  at_end = got == 0 && std::feof(f);
  if (got != 4) return false;
  len = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
  return true;
}

// Reads (or, with data null, passes over) record `record` starting at the
// file's current position. The leading length must fit into what is left
// of the file and the trailing one repeat it, before a byte is taken; a
// record shorter than nbytes is a read error, a longer one is refused when
// `exact` (the file was written for another basis).
void read_frame(std::FILE* f, long size, const std::string& file, long record, void* data, std::size_t nbytes,
                bool exact, const char* what) {
  std::uint32_t len = 0;
  bool at_end = false;
  if (!read_marker(f, len, at_end)) {
    if (at_end) restart_fault("RSTIO: UNEXPECTED END OF RESTART FILE", file, record, "the file ends here");
    restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record, "damaged record frame");
  }
  const long here = std::ftell(f);
  if (here < 0 || std::uint64_t(len) + 4 > std::uint64_t(size - here))
    restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record,
                  "record length " + std::to_string(len) + " exceeds the rest of the file");
  if (data) {
    if (len < nbytes)
      restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record,
                    "record holds " + std::to_string(len / 8) + " reals, " + std::to_string(nbytes / 8) + " " + what +
                        " needed");
    if (exact && len != nbytes)
      vantor::fail_free(recio::Line()
                            .a("DEMON: ")
                            .a(file)
                            .a(", RECORD ")
                            .i(record, 0)
                            .a(": ")
                            .i(len / 8, 0)
                            .a(" REALS, THE BASIS NEEDS ")
                            .i(static_cast<long long>(nbytes / 8), 0)
                            .a(" ")
                            .a(what)
                            .str());
    if (std::fread(data, 1, nbytes, f) != nbytes)
      restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record, "damaged record frame");
    if (std::fseek(f, long(len - nbytes), SEEK_CUR) != 0)
      restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record, "damaged record frame");
  } else if (std::fseek(f, long(len), SEEK_CUR) != 0) {
    restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record, "damaged record frame");
  }
  std::uint32_t tail = 0;
  if (!read_marker(f, tail, at_end) || tail != len)
    restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record, "trailing length differs from the leading");
}

void little_endian_reals(double* v, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    unsigned char b[8];
    std::memcpy(b, &v[k], 8);
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
    std::memcpy(&v[k], &u, 8);
  }
}

void require_finite(const double* v, std::size_t n, const std::string& file, long record) {
  for (std::size_t k = 0; k < n; ++k)
    if (!std::isfinite(v[k]))
      restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, record,
                    "value " + std::to_string(k + 1) + " is not a finite number");
}

}  // namespace

void demon(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state, int unit) {
  const int nao = vantor::imoleculed.nao;
  const std::string title = listing_title(spin, state);
  std::vector<double> energies = make_vector(nao, "");

  // The frames are checked here, on the file itself, from the record the
  // unit stands at; the unit is then moved past the two records read.
  const std::string file = unit_name(unit);
  const long first = recio::records_passed(unit) + 1;
  // Opened as every input is (regular files only), in case the name now
  // leads elsewhere than when the unit was connected.
  struct stat st {};
  bool not_regular = false;
  const int fd = ::open_regular_for_reading(unit_file(unit).c_str(), st, not_regular);
  File f(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
  if (!f) {
    if (fd >= 0) ::close(fd);
    restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, first,
                  not_regular ? "not a regular file" : "cannot be opened");
  }
  const long size = long(st.st_size);
  for (long r = 1; r < first; ++r) read_frame(f.get(), size, file, r, nullptr, 0, false, "");

  const std::size_t ncoef = std::size_t(nao) * std::size_t(nao);
  read_frame(f.get(), size, file, first, c.data(), 8 * ncoef, true, "MO COEFFICIENTS");
  read_frame(f.get(), size, file, first + 1, energies.data(), 8 * std::size_t(nao), false, "MO ENERGIES");
  little_endian_reals(c.data(), ncoef);
  little_endian_reals(energies.data(), energies.size());
  // Raw bytes hold any bit pattern: one that is no finite number is damage.
  require_finite(c.data(), ncoef, file, first);
  require_finite(energies.data(), energies.size(), file, first + 1);
  for (std::size_t k = 0; k < ncoef; ++k)
    if (const std::string fault = coefficient_fault(c.data()[k]); !fault.empty())
      restart_fault("RSTIO: ERROR READING FROM RESTART FILE", file, first,
                    "value " + std::to_string(k + 1) + ": " + fault);
  for (int r = 0; r < 2; ++r)
    if (recio::try_read_unformatted(unit, nullptr, 0) != recio::Iostat::Ok)
      recio::error_stop_last();

  list_demon_mos(c, occv, energies.data(), title);
}

}  // namespace twostate
