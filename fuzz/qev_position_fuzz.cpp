// The position-file reader on arbitrary bytes: no crash, no undefined
// behaviour, and what it reads agrees with a plain reading of the same
// bytes: words split at white space, 13 to a record, each number the whole
// word as strtod reads it, finite and not rounded to zero from a smaller
// magnitude, a translation finite in bohr too; a refusal names the record
// and line of the first word that is not such a number, or of the last word
// of a file that ends inside a record.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "molecule/units.h"
#include "position_file.h"

namespace {

struct Word {
  std::string text;
  std::size_t line;
};

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<Word> words_of(const std::uint8_t* data, std::size_t size) {
  std::vector<Word> words;
  std::size_t line = 1;
  for (std::size_t i = 0; i < size;) {
    const char c = static_cast<char>(data[i]);
    if (space(c)) {
      if (c == '\n') ++line;
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < size && !space(static_cast<char>(data[j]))) ++j;
    words.push_back({std::string(reinterpret_cast<const char*>(data) + i, j - i), line});
    i = j;
  }
  return words;
}

// A decimal number as the reader takes it: strtod's reading of the whole
// word, finite, and no hexadecimal or word form (inf, nan) that strtod
// would also take.
bool plain_number(const std::string& w, double& value) {
  if (w.empty() || w.find('\0') != std::string::npos) return false;
  std::string digits = w;
  if (digits[0] == '+') {
    if (digits.size() == 1 || digits[1] == '-' || digits[1] == '+') return false;
    digits.erase(0, 1);
  }
  for (char c : digits)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(digits.c_str(), &end);
  // A number too small for a double that strtod rounds to zero is refused
  // like one too large.
  if (errno == ERANGE && value == 0.0) return false;
  return end == digits.c_str() + digits.size() && std::isfinite(value);
}

// A word as the refusal quotes it: control bytes as \\xNN.
std::string quoted(const std::string& word) {
  std::string text;
  char hex[8];
  for (const char c : word) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.pos");
  const std::vector<Word> words = words_of(data, size);

  // Where a plain reading stops: the first bad number, or the cut record.
  std::string expected_error;
  std::size_t complete = 0;
  for (std::size_t k = 0; k < words.size() && expected_error.empty(); k += 13) {
    for (std::size_t m = 1; m < 13; ++m) {
      if (k + m >= words.size()) {
        expected_error = "record " + std::to_string(k / 13 + 1) + " (line " +
                         std::to_string(words[k + m - 1].line) + "): the file ends inside the record (" +
                         std::to_string(m) + " of 13 words)";
        break;
      }
      double v;
      if (!plain_number(words[k + m].text, v)) {
        expected_error = "record " + std::to_string(k / 13 + 1) + " (line " + std::to_string(words[k + m].line) +
                         "): \"" + quoted(words[k + m].text) + "\" is not a number";
        break;
      }
      // The translation is placed in bohr, where it must be finite too.
      if (m <= 3 && !std::isfinite(v / kAngstromPerBohr)) {
        expected_error = "record " + std::to_string(k / 13 + 1) + " (line " + std::to_string(words[k + m].line) +
                         "): \"" + quoted(words[k + m].text) + "\" Angstrom is beyond the range of a double in bohr";
        break;
      }
    }
    if (expected_error.empty()) ++complete;
  }

  PositionFile file(path);
  PositionRecord r;
  std::size_t n = 0;
  try {
    while (file.next(r)) {
      if (n >= complete) tavro_fuzz::finding("a record accepted beyond the plain reading's");
      const std::size_t k = 13 * n;
      if (r.name != words[k].text) tavro_fuzz::finding("the type name differs");
      const double* values[12] = {&r.translation[0], &r.translation[1], &r.translation[2],
                                  &r.rows[0][0],     &r.rows[0][1],     &r.rows[0][2],
                                  &r.rows[1][0],     &r.rows[1][1],     &r.rows[1][2],
                                  &r.rows[2][0],     &r.rows[2][1],     &r.rows[2][2]};
      for (std::size_t m = 0; m < 12; ++m) {
        double v = 0;
        plain_number(words[k + 1 + m].text, v);
        if (!(*values[m] == v)) tavro_fuzz::finding("a number differs from strtod's: " + words[k + 1 + m].text);
      }
      ++n;
    }
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    const std::string head = "position file " + path + ", ";
    if (expected_error.empty()) tavro_fuzz::finding("refused a file the plain reading accepts: " + message);
    if (message.compare(0, head.size(), head) != 0 ||
        message.compare(head.size(), expected_error.size(), expected_error) != 0)
      tavro_fuzz::finding("refusal \"" + message + "\", expected \"" + expected_error + "...\"");
    return 0;
  }
  if (!expected_error.empty()) tavro_fuzz::finding("accepted a file the plain reading refuses: " + expected_error);
  if (n != complete || file.records() != complete) tavro_fuzz::finding("the record count differs");
  return 0;
}
