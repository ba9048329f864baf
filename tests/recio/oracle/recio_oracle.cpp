// The reads and writes of oracle.f90, done with recio and printed the same
// way, so that the two outputs can be compared line by line.
//   recio_oracle read <geom|shell|ints3|reals5|d20|empty> <file>
//   recio_oracle write - <file of "descriptor kind value" lines>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recio/format.h"
#include "recio/numbers.h"
#include "recio/recio.h"

namespace {

using recio::Iostat;

// One digit before the point and sixteen after it make 17 significant digits, enough to tell any
// two doubles apart, so even a last-bit difference shows in the comparison.
std::string es(double v) { return " " + recio::fmt_es(v, 25, 16, 3); }

// Prints one line per record and stops at the first end or error, which becomes the last line
// printed. The text built for a failed read is thrown away.
void reads(const std::string& pattern, const std::string& path) {
  const int u = recio::open_new_unit(path, recio::OpenSpec::text(recio::OpenStatus::Old));
  for (;;) {
    // Set afresh for each record, so an item the read leaves untouched prints as its marker, not
    // as the previous record's value.
    std::string sym = "??", typ = "????";
    int n = -99;
    std::vector<int> iv(3, -99);
    std::vector<double> x(5, -99.0);
    double s = -99.0;
    Iostat st;
    std::string line = "ok";
    if (pattern == "geom") {
      st = recio::try_read_free(u, {sym, x[0], x[1], x[2], x[3]});
      line += " [" + sym + "]" + es(x[0]) + es(x[1]) + es(x[2]) + es(x[3]);
    } else if (pattern == "shell") {
      st = recio::try_read_free(u, {typ, n, s});
      line += " [" + typ + "] " + std::to_string(n) + es(s);
    } else if (pattern == "ints3") {
      st = recio::try_read_free(u, {iv});
      for (int v : iv) line += " " + std::to_string(v);
    } else if (pattern == "d20") {
      std::string rec;
      st = recio::try_read_line(u, rec);
      // The fourth field starts at offset 60, and substr throws for a start past the end, so short
      // records are padded to 80 and their missing fields are blank.
      rec.resize(std::max<std::size_t>(rec.size(), 80), ' ');
      std::string message;
      for (int k = 0; k < 4 && st == Iostat::Ok; ++k)
        if (!recio::field_real(std::string_view(rec).substr(20 * k, 20), 14, x[k], message)) st = Iostat::Error;
      for (int k = 0; k < 4; ++k) line += es(x[k]);
    } else if (pattern == "reals5") {
      st = recio::try_read_free(u, {x});
      for (double v : x) line += es(v);
    } else {
      // With no items to read, only the status of each record is compared.
      st = recio::try_read_free(u, {});
    }
    if (st == Iostat::Ok) {
      std::puts(line.c_str());
    } else {
      std::puts(st == Iostat::End ? "end" : "error");
      break;
    }
  }
  recio::close(u);
}

// "F8.3", "E11.3E3", "ES15.8", "I5.3", "A8", "A" applied to one value.
std::string edit(const std::string& desc, const std::string& value) {
  const std::size_t k = desc.compare(0, 2, "ES") == 0 ? 2 : 1;
  const std::string letter = desc.substr(0, k);
  int w = -1, d = -1, e = 0;
  if (k < desc.size()) w = std::atoi(desc.c_str() + k);
  const std::size_t dot = desc.find('.');
  if (dot != std::string::npos) d = std::atoi(desc.c_str() + dot + 1);
  // Searching from index 2 skips the E of a leading E or ES. E11.3E3 gives w 11, d 3 and, from the
  // E at index 5, e 3.
  const std::size_t epos = desc.find('E', 2);
  if (epos != std::string::npos) e = std::atoi(desc.c_str() + epos + 1);
  if (letter == "A") return recio::fmt_a(value, w);
  if (letter == "I") {
    int v = 0;
    recio::try_read_free(value, {v});
    return recio::fmt_i(v, w, d);
  }
  double v = 0;
  if (recio::try_read_free(value, {v}) != Iostat::Ok) return "unreadable " + value;
  if (letter == "F") return recio::fmt_f(v, w, d);
  if (letter == "E") return recio::fmt_e(v, w, d, e);
  return recio::fmt_es(v, w, d, e);
}

std::string trim_right(std::string s) {
  // On an all-blank string the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void writes(const std::string& path) {
  const int u = recio::open_new_unit(path, recio::OpenSpec::text(recio::OpenStatus::Old));
  std::string line;
  while (recio::try_read_line(u, line) == Iostat::Ok) {
    if (line.empty() || line[0] == '#') continue;
    std::string desc(32, ' '), kind(1, ' '), text(32, ' ');
    recio::try_read_free(line, {desc, kind, text});
    // The value is all that follows the second blank, its own blanks included: in "F8.3 x 2.5" sp
    // is 6 and the value starts at 7.
    const std::size_t sp = line.find(' ', line.find(' ') + 1);
    desc = trim_right(desc);
    std::printf("%s [%s]\n", desc.c_str(), trim_right(edit(desc, line.substr(sp + 1))).c_str());
  }
  recio::close(u);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: recio_oracle read|write <pattern> <file>\n");
    return 64;
  }
  if (std::string(argv[1]) == "read")
    reads(argv[2], argv[3]);
  else
    writes(argv[3]);
  return 0;
}
