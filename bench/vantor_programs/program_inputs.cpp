/*
 * Builds the input, basis and checkpoint texts in memory from fixed constants, a fixed seed and a
 * sine formula, so that repeated runs get the same input, then writes them into a directory that
 * must already exist. The one-electron case scatters carbon atoms in a box; the two-electron case
 * lays out part of a planar ring and adds orbitals whose dimension has to agree with its basis. A
 * file that cannot be written throws.
 */
#include "program_inputs.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "scattered_atoms.h"

namespace vantor_programs_bench {
namespace {

void write_text(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
    throw std::runtime_error("cannot write " + path);
}

std::string atom_line(const char* symbol, double x, double y, double z) {
  char line[120];
  std::snprintf(line, sizeof line, "%s %16.10f %16.10f %16.10f 1.0\n", symbol, x, y, z);
  return line;
}

const char* const kLongCarbon =
    "C 0\n"
    "S 6 1.00\n"
    " 3047.5249 0.0018347\n 457.36951 0.0140373\n 103.94869 0.0688426\n"
    " 29.210155 0.2321844\n 9.2866630 0.4679413\n 3.1639270 0.3623120\n"
    "P 6 1.00\n"
    " 30.0 0.02\n 12.0 0.08\n 5.0 0.2\n 2.1 0.35\n 0.9 0.35\n 0.35 0.2\n"
    "D 3 1.00\n"
    " 2.0 0.3\n 0.8 0.5\n 0.3 0.3\n"
    "****\n";

// The basis of the two-electron benchmark's fixture, as a basis file.
const char* const kBenzeneBasis =
    "C 0\n"
    "S 6 1.00\n"
    " 3047.52 0.0018347\n 457.37 0.014037\n 103.95 0.068843\n 29.21 0.23218\n 9.287 0.46794\n 3.164 0.36231\n"
    "SP 3 1.00\n"
    " 7.8683 -0.11933 0.068999\n 1.8813 -0.16085 0.31642\n 0.5442 1.14346 0.74431\n"
    "SP 1 1.00\n 0.16871 1.0 1.0\n"
    "D 1 1.00\n 0.8 1.0\n"
    "****\n"
    "H 0\n"
    "S 3 1.00\n 18.7311 0.03349\n 2.8254 0.23473\n 0.6401 0.81376\n"
    "S 1 1.00\n 0.16128 1.0\n"
    "****\n";

constexpr int kRingAtoms = 4;  // of each element
// Carbon's S, SP, SP and D blocks give 1 + 4 + 4 + 6 = 15 and hydrogen's two S blocks 2, so 4 x 17
// = 68. This must follow any change to kBenzeneBasis, as it sets the size of the coefficient
// blocks.
constexpr int kBenzeneAOs = kRingAtoms * (15 + 2);

// A formatted checkpoint holding only what the reader takes: the alpha and
// beta coefficient blocks, five values to a line.
std::string checkpoint() {
  const int n = kBenzeneAOs;
  std::string block;
  char line[100];
  for (long long v = 0; v < (long long)n * n; ++v) {
    // The AO index runs fastest, one orbital after another: with n = 68, v = 69 is AO 1 of orbital
    // 1, a diagonal element near 1. The others stay within 0.05 of zero.
    const int ao = int(v % n), mo = int(v / n);
    const double c = (ao == mo ? 1.0 : 0.0) + 0.05 * std::sin(0.37 * double(v) + 0.1);
    std::snprintf(line, sizeof line, "%16.8E", c);
    block += line;
    // The second condition ends the last, shorter line: 4624 values fill 924 lines and leave four.
    if (v % 5 == 4 || v + 1 == (long long)n * n) block += "\n";
  }
  std::string text = "Made up for the vantor_programs benchmark\n";
  for (const char* key : {"Alpha MO coefficients", "Beta MO coefficients "}) {
    std::snprintf(line, sizeof line, "%-43sR   N=%12d\n", key, n * n);
    text += line + block;
  }
  return text;
}

}  // namespace

void write_one_electron_case(const std::string& dir) {
  const auto at = vantor_bench::scattered_atoms(60, 15.0, 2.4, 7);
  std::string input = "BOHR\n";
  for (const auto& r : at) input += atom_line("C", r[0], r[1], r[2]);
  write_text(dir + "/vantor.inp", input + "END\n");
  write_text(dir + "/vantor_basis", kLongCarbon);
}

std::vector<std::string> write_two_electron_case(const std::string& dir) {
  const double ang = 1.8897259886, rc = 1.39 * ang, rh = 2.47 * ang;
  std::string input = "BOHR UKS CAR GAU\n";
  for (const char* symbol : {"C", "H"})
    for (int i = 0; i < kRingAtoms; ++i) {
      // Carbon and hydrogen i share the angle 60i degrees, so each hydrogen lies straight outward
      // from its carbon.
      const double phi = M_PI / 3 * i, r = symbol[0] == 'C' ? rc : rh;
      input += atom_line(symbol, r * std::cos(phi), r * std::sin(phi), 0.0);
    }
  write_text(dir + "/vantor.inp", input + "END\n");
  write_text(dir + "/vantor_basis", kBenzeneBasis);
  write_text(dir + "/states.fchk", checkpoint());
  // The checkpoint is named without its directory, so the program has to be started in dir.
  return {"--mult1", "1", "--mult2", "3", "--alpha-major1", "--alpha-major2", "--isdisc", "2", "states.fchk",
          "states.fchk"};
}

}  // namespace vantor_programs_bench
