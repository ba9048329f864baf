// Orbital files: the punch layout (a format line such as "(5D15.8)", then
// per orbital a header whose last field is its energy and fixed-width
// coefficient lines), and coefficient blocks after the word "vectors".
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "clib/error_exit.h"
#include "clib/global_strings.h"
#include "clib/number_rules.h"
#include "clib/tvutil_files.h"
#include "molecule/input_file.h"
#include "molecule/orb.h"

namespace {

bool count_check_throws = false;

class punch_reader {
 public:
  explicit punch_reader(const char* file)
      : _file(file),
        _in(molecule_detail::open_regular(file, std::string("Failed to open orb file: ") + file, "orbital file")) {}
  // The next line, or a runtime error saying what the file lacks.
  std::string& next(const std::string& wanted) {
    if (!std::getline(_in, _line)) fail("ends before " + wanted);
    ++_number;
    return _line;
  }
  [[noreturn]] void fail(const std::string& what) const { fail_at(_number, what); }
  [[noreturn]] void fail_at(int line, const std::string& what) const {
    throw std::runtime_error(std::string(_file) + (line > 0 ? ", line " + std::to_string(line) : "") + ": " + what);
  }
  int line_number() const { return _number; }

 private:
  const char* _file;
  std::istringstream _in;
  std::string _line;
  int _number = 0;
};

// Values per line and field width of a Fortran edit descriptor such as
// "(5D15.8)", "(5E15.8)" or "(3D20.8)"; false for anything else.
bool parse_format(std::string text, unsigned* per_line, unsigned* width) {
  trim(text);
  std::size_t at = 0;
  const auto number = [&text, &at](unsigned* value) {
    const std::size_t begin = at;
    unsigned long v = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && v < 100000; ++at)
      v = v * 10 + static_cast<unsigned>(text[at] - '0');
    *value = static_cast<unsigned>(v);
    return at > begin && at - begin < 6;
  };
  if (at < text.size() && text[at] == '(') ++at;
  if (!number(per_line) || at >= text.size()) return false;
  const char letter = static_cast<char>(text[at] & ~0x20);  // upper case
  if (letter != 'D' && letter != 'E' && letter != 'F' && letter != 'G') return false;
  ++at;
  if (!number(width)) return false;
  unsigned decimals = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!number(&decimals)) return false;
  }
  if (at < text.size() && text[at] == ')') ++at;
  return at == text.size() && *per_line > 0 && *width > 0;
}

// The energy of an orbital header: its last field, plain or as "OE=value"
// (Gaussian's punch files). A guess-file header ("<n> Alpha" or "<n> Beta")
// carries none and gives 0.
bool header_energy(const std::vector<std::string>& fields, double* energy) {
  if (fields.empty()) return false;
  std::string last = fields.back();
  if (last.compare(0, 3, "OE=") == 0) last.erase(0, 3);
  if (clib::whole_real(last, energy, true)) return true;
  if (fields.size() == 2 && (fields[1] == "Alpha" || fields[1] == "Beta") &&
      fields[0].find_first_not_of("0123456789") == std::string::npos) {
    *energy = 0.0;
    return true;
  }
  return false;
}

}  // namespace

void Orb::set_count_check_throws(bool throws) { count_check_throws = throws; }

int Orb::read_orb_gauss(const char* file) {
  punch_reader in(file);
  unsigned per_line = 0, width = 0;
  const std::string& format = in.next("its format line");
  if (!parse_format(format, &per_line, &width))
    in.fail("the format line \"" + format + "\" does not give a count and a width such as (5D15.8)");
  const unsigned lines_per_orbital = (NBasis + per_line - 1) / per_line;

  energies.clear();
  // The coefficients as read; the block is made once the file has held them
  // all, so that memory follows what the file holds, not what the geometry
  // asks of it.
  std::vector<double> read;
  std::vector<std::string> fields;
  std::vector<std::string> values;
  std::vector<int> value_lines;
  for (unsigned i = 0; i < NBasis; ++i) {
    const std::string orbital = "orbital " + std::to_string(i + 1) + " of " + std::to_string(NBasis);
    std::string& header = in.next("the header of " + orbital);
    trim(header);
    if (header.empty()) in.fail("empty header line of " + orbital);
    split_to_words(header, " \t", &fields);
    double energy = 0.0;
    if (!header_energy(fields, &energy)) in.fail("the header of " + orbital + " gives no energy: " + header);
    energies.push_back(energy);

    values.clear();
    value_lines.clear();
    for (unsigned l = 0; l < lines_per_orbital; ++l) {
      std::string& line = in.next("the coefficients of " + orbital);
      trimr(line);
      // Fixed columns: leading blanks stay in a field, and touching
      // negative numbers are cut apart by position.
      const std::size_t count = (line.size() + 1) / width;
      for (std::size_t f = 0; f < count; ++f) {
        values.push_back(line.substr(f * width, width));
        value_lines.push_back(in.line_number());
      }
    }
    if (values.size() != NBasis) {
      const std::string message = "I expect " + std::to_string(NBasis) + " basis with this energy, but read " +
                                  std::to_string(values.size()) + " (" + file + ", lines " +
                                  std::to_string(in.line_number() - static_cast<int>(lines_per_orbital) + 1) + "-" +
                                  std::to_string(in.line_number()) + ": " + orbital + ")";
      if (count_check_throws) throw std::runtime_error(message);
      // The process ends here; the message that names the file goes where
      // the program's other refusals go.
      std::fflush(stdout);
      std::fprintf(stderr, "ERROR: %s\n", message.c_str());
      clib::error_exit(1, "dezivu", "orbitals", 392, "I expect %d basis with this energy, but read %lu\n\n",
                       static_cast<int>(NBasis), static_cast<unsigned long>(values.size()));
    }
    for (unsigned m = 0; m < NBasis; ++m) {
      double c = 0.0;
      if (!clib::whole_real(values[m], &c, true))
        in.fail_at(value_lines[m], "coefficient " + std::to_string(m + 1) + " of " + orbital + " is not a number: \"" +
                                       values[m] + "\"");
      read.push_back(c);
    }
  }
  new_block(NBasis);
  std::copy(read.begin(), read.end(), psi.get());
  return 0;
}

int Orb::read_orb_gamess(const char* file) {
  if (!fileExist(file)) {
    std::cout << "Error file" << file << "  containg the orbitals non existant " << std::endl;
    return 1;
  }
  std::istringstream in = molecule_detail::open_regular(file, std::string("Error file") + file, "orbital file");
  std::string word;
  std::vector<double> block;
  while (in >> word) {
    if (word != "vectors") continue;
    std::string rest;
    std::getline(in, rest);
    // Read aside, so that a block the file cuts short sizes nothing.
    block.clear();
    for (unsigned i = 0; i < NBasis; ++i) {
      for (unsigned m = 0; m < NBasis; ++m) {
        if (!(in >> word))
          throw std::runtime_error(std::string(file) + ": ends inside a block of orbital vectors (orbital " +
                                   std::to_string(i + 1) + ")");
        // As a "%lf" scan: the number at the start of the word.
        double c = 0.0;
        if (std::sscanf(word.c_str(), "%lf", &c) != 1)
          throw std::runtime_error(std::string(file) + ": \"" + word +
                                   "\" in a block of orbital vectors is not a number");
        block.push_back(c);
      }
    }
    if (rows < NBasis) new_block(NBasis);
    std::copy(block.begin(), block.end(), psi.get());
  }
  return 0;
}

double Orb::parse_nrg(std::string& line) {
  const std::size_t eq = line.rfind('=');
  if (eq == std::string::npos) return 0.0;
  std::string text = line.substr(eq + 1);
  if (text.size() >= 4) text[text.size() - 4] = 'e';
  double value = 0.0;
  std::sscanf(text.c_str(), "%lf", &value);
  return value;
}
