/*
 * Puts the program's global records into a known small state for the two-state tests and produces
 * the MO file formats as strings. A test calls set_basis before anything that reads the shell or
 * AO tables, and open_report before report_text, since both of the latter work on vantor.out in
 * the current directory. The format writers touch no shared state and return text or bytes for the
 * test to store.
 */
#include "twostate_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "recio/recio.h"
#include "run_capture.h"
#include "vantor/basis_tables.h"
#include "vantor/fileio.h"
#include "vantor/labels.h"
#include "vantor/math_tables.h"
#include "vantor/records.h"

namespace twostate_test {

void set_basis(const std::vector<int>& shells) {
  using vantor::imoleculed;
  // The counts, shell types and atoms go in first because the builders below work from these
  // records. The tables count from 1, the vector from 0.
  imoleculed.nshell = int(shells.size());
  imoleculed.nao = 0;
  imoleculed.nsph = 0;
  imoleculed.natom = 1;
  for (int s = 1; s <= imoleculed.nshell; ++s) {
    imoleculed.shl(s) = shells[std::size_t(s - 1)];
    imoleculed.shatom(s) = 1;
    imoleculed.shnpr(s) = 1;
    imoleculed.nao += vantor::cartesian_count(imoleculed.shl(s));
  }
  vantor::pointer();
  vantor::genop();
  vantor::shellop();
  vantor::orbsym();
  vantor::momesym();
  vantor::mathcon();
  vantor::transc();
}

void open_report() {
  recio::open(3, "vantor.out", recio::OpenSpec::text(recio::OpenStatus::Replace));
  vantor::fileio("OPEN MOS PERMANENT FILES");
}

std::string report_text() {
  // Buffered records must reach the disk before the file is read back.
  recio::flush_all();
  return tavro_test::read_file("vantor.out");
}

std::string fchk_block(const std::string& key, const std::vector<double>& values, long count_in_key) {
  char line[128];
  // A count_in_key of 0 or more replaces the true count, so a test can make the key disagree with
  // its data.
  std::snprintf(line, sizeof line, "%-40s   R   N=%12ld\n", key.c_str(),
                count_in_key < 0 ? long(values.size()) : count_in_key);
  std::string text = line;
  for (std::size_t k = 0; k < values.size(); ++k) {
    std::snprintf(line, sizeof line, "%16.8E", values[k]);
    text += line;
    // Seven values give lines of 5 and 2; ten give two lines and no empty third.
    if (k % 5 == 4 || k + 1 == values.size()) text += '\n';
  }
  return text;
}

std::string turbomole_field(double v) {
  // Zero must leave here, as the second scaling loop would never end on it.
  if (v == 0) return "0.00000000000000D+00";
  int e = 0;
  double m = v;
  while (std::fabs(m) >= 1.0) { m /= 10; ++e; }
  while (std::fabs(m) < 0.1) { m *= 10; --e; }
  char buf[64];
  // 12.5 becomes 0.125 with e = 2, printed 0.12500000000000D+02; a minus sign takes the place of
  // the leading 0, so the width stays 20.
  std::snprintf(buf, sizeof buf, "%s.%014.0fD%+03d", m < 0 ? "-" : "0", std::fabs(m) * 1e14, e);
  std::string s = buf;
  if (s.size() < 20) s = std::string(20 - s.size(), ' ') + s;
  return s;
}

namespace {
void put_le32(std::string& s, std::uint32_t v) {
  // Lowest byte first, whatever the host's byte order.
  for (int k = 0; k < 4; ++k) s += char((v >> (8 * k)) & 0xff);
}
}  // namespace

std::string binary_record(const std::vector<double>& values) {
  std::string s;
  // The length counts bytes: 3 values give 24 and a record of 32 bytes.
  const std::uint32_t len = std::uint32_t(values.size() * 8);
  put_le32(s, len);
  for (double v : values) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) s += char((u >> (8 * k)) & 0xff);
  }
  put_le32(s, len);
  return s;
}

std::vector<double> values_of(const twostate::MoMatrix& m, int rows, int cols) {
  std::vector<double> v;
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i) v.push_back(m(i, j));
  return v;
}

}  // namespace twostate_test
