// Primitive basis files: per element a header of three fields (symbol,
// element position, shell count), then shells numbered 1 to n, one line of
// five or more fields per primitive (shell number, type, unused, exponent,
// coefficient), each shell ended by a blank line.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "clib/global_strings.h"
#include "clib/number_rules.h"
#include "molecule/basis_set.h"

namespace {

class prim_lines {
 public:
  explicit prim_lines(std::ifstream& in) : _in(in) {}
  // The next line split at blanks and tabs; false at the end of the file.
  bool next() {
    if (!std::getline(_in, _line)) return false;
    ++_number;
    if (!_line.empty() && _line.back() == '\r') _line.pop_back();
    split_to_words(_line, " \t", &_fields);
    return true;
  }
  // The rest of the line after the first word of the file.
  void take(std::string rest) {
    _line = std::move(rest);
    if (!_line.empty() && _line.back() == '\r') _line.pop_back();
    split_to_words(_line, " \t", &_fields);
  }
  const std::vector<std::string>& fields() const { return _fields; }
  const std::string& line() const { return _line; }
  int number() const { return _number; }

 private:
  std::ifstream& _in;
  std::string _line;
  std::vector<std::string> _fields;
  int _number = 1;
};

// Exponent (field 4) and coefficient (field 5) of a primitive line.
bool read_primitive(const prim_lines& lines, const char* file, basis_set::shell& s) {
  double exponent = 0.0, coefficient = 0.0;
  const std::vector<std::string>& f = lines.fields();
  if (f.size() < 5 || !clib::whole_real(f[3], &exponent) ||
      !clib::whole_real(f[4], &coefficient)) {
    std::cerr << "ERROR: " << file << ", line " << lines.number()
              << ": a primitive needs its exponent and coefficient as fields 4 and 5: " << lines.line() << "\n";
    return false;
  }
  s.exponents.push_back(exponent);
  s.coefficients.push_back(coefficient);
  ++s.nprim;
  return true;
}

}  // namespace

int basis_set::set_bs_prim(const char* file) {
  std::ifstream in(file);
  if (!in) {
    std::cerr << "Failed to open file " << file << "\n";
    return kPrimUnopened;
  }
  std::string first;
  in >> first;
  set_basis_set(first);
  std::string rest;
  std::getline(in, rest);
  prim_lines lines(in);
  lines.take(rest);
  bool pending = true;  // the rest of the first line is the first body line
  const auto next = [&]() {
    if (pending) {
      pending = false;
      return true;
    }
    return lines.next();
  };

  std::size_t c = 0;
  for (;;) {
    bool header = false;
    while (next())
      if (lines.fields().size() == 3) {
        header = true;
        break;
      }
    if (!header) return kPrimRead;
    const std::size_t p = static_cast<std::size_t>(std::max(0, std::atoi(lines.fields()[1].c_str())));
    const int declared = std::atoi(lines.fields()[2].c_str());
    if (p < c) {
      std::cerr << "ERROR: " << file << " not in correct format!\n";
      return kPrimPositionBack;
    }
    for (; c < p; ++c) bs_prim.emplace_back();

    atom_shells entry;
    entry.nshells = declared;
    for (;;) {
      bool started = false;
      while (next())
        if (lines.fields().size() >= 2) {
          started = true;
          break;
        }
      if (!started) {
        std::cerr << "ERROR: " << file << " ends inside the entry of element position " << p << "\n";
        return kPrimTruncated;
      }
      const int number = std::atoi(lines.fields()[0].c_str());
      const std::string& type = lines.fields()[1];
      shell s;
      if (type == "s") {
        s.nfunc = 1;
        s.l = 0;
      } else if (type == "p") {
        s.nfunc = 3;
        s.l = 1;
      } else if (type == "d") {
        s.nfunc = 6;
        s.l = 2;
      } else {
        std::cerr << type << " larger then d, need to expand the table!\n";
        std::cerr << "readin line: " << lines.line() << "\n";
        return kPrimShellType;
      }
      if (!read_primitive(lines, file, s)) return kPrimShortLine;
      while (lines.next() && lines.fields().size() >= 2)
        if (!read_primitive(lines, file, s)) return kPrimShortLine;
      entry.shells.push_back(std::move(s));
      if (number == declared) break;
    }
    bs_prim.push_back(std::move(entry));
    ++c;
  }
}
