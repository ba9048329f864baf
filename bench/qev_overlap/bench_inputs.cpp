/*
 * Writes the input files of two benchmark cases into a directory the caller supplies: a molecule
 * with its orbitals, an XML description of it, and two position files whose records pair up by
 * line. The ethylene case copies its molecule from the test data, while the 36-atom case generates
 * one. Both then share the same description and position writers and return a Case naming the
 * files relative to that directory. Fixed seeds make repeated runs produce the same input.
 */
#include "bench_inputs.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace qev_bench {

namespace {

using Rows = std::array<std::array<double, 3>, 3>;

std::FILE* create(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) throw std::runtime_error("cannot create " + path);
  return f;
}

// A uniformly random rotation from a normalised quaternion.
Rows random_rotation(std::mt19937_64& rng) {
  // Four independent normal draws have no preferred direction, so scaling them to unit length
  // gives a uniform point on the quaternion sphere and hence an unbiased rotation.
  std::normal_distribution<double> g;
  double q[4], n = 0;
  for (double& v : q) {
    v = g(rng);
    n += v * v;
  }
  n = std::sqrt(n);
  const double a = q[0] / n, b = q[1] / n, c = q[2] / n, d = q[3] / n;
  return {{{a * a + b * b - c * c - d * d, 2 * (b * c - a * d), 2 * (b * d + a * c)},
           {2 * (b * c + a * d), a * a - b * b + c * c - d * d, 2 * (c * d - a * b)},
           {2 * (b * d - a * c), 2 * (c * d + a * b), a * a - b * b - c * c + d * d}}};
}

void write_record(std::FILE* f, const std::string& type, const double* t, const Rows& r) {
  std::fprintf(f, "%s %.6f %.6f %.6f", type.c_str(), t[0], t[1], t[2]);
  for (const auto& row : r) std::fprintf(f, " %.6f %.6f %.6f", row[0], row[1], row[2]);
  std::fputc('\n', f);
}

void write_positions(const std::string& dir, const std::string& type, long records, Case& c) {
  // One generator feeds both files in sequence, so a run with fewer records writes the same
  // leading records as a longer one.
  std::mt19937_64 rng(20261216);
  std::uniform_real_distribution<double> box(0, 50), gap(3.5, 7.0);
  std::normal_distribution<double> g;
  c.pos1 = "A.pos";
  c.pos2 = "B.pos";
  std::FILE* a = create(dir + "/" + c.pos1);
  std::FILE* b = create(dir + "/" + c.pos2);
  for (long k = 0; k < records; ++k) {
    const double ta[3] = {box(rng), box(rng), box(rng)};
    // A normalised Gaussian vector gives a uniform direction; the second molecule then sits 3.5 to
    // 7.0 from the first along it. Braced initialisers evaluate left to right, which fixes the
    // order of the draws.
    double u[3] = {g(rng), g(rng), g(rng)};
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]), d = gap(rng);
    const double tb[3] = {ta[0] + u[0] / n * d, ta[1] + u[1] / n * d, ta[2] + u[2] / n * d};
    write_record(a, type, ta, random_rotation(rng));
    write_record(b, type, tb, random_rotation(rng));
  }
  std::fclose(a);
  std::fclose(b);
}

void write_description(const std::string& path, const std::string& xyz, const std::string& orb,
                       const std::string& torbital, int atoms) {
  std::ofstream out(path);
  out << "<molecules><molecule><name>m</name><coordinates>" << xyz << "</coordinates><orbitals>"
      << orb << "</orbitals><torbital>" << torbital << "</torbital><map>";
  // The map numbers the atoms from 1, and the loop below gives each a weight of 1, so both lists
  // have as many entries as the molecule has atoms.
  for (int k = 1; k <= atoms; ++k) out << k << " ";
  out << "</map><weights>";
  for (int k = 1; k <= atoms; ++k) out << "1 ";
  out << "</weights></molecule></molecules>\n";
}

void copy_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + from);
  std::ofstream(to, std::ios::binary) << in.rdbuf();
}

}  // namespace

Case write_ethylene_case(const std::string& dir, long records) {
  const std::string data = TAVRO_TEST_DATA_DIR "/qev_overlap/";
  copy_file(data + "ethylene.xyz", dir + "/ethylene.xyz");
  copy_file(data + "ethylene.orb", dir + "/ethylene.orb");
  // The position file names are set by write_positions, which must therefore run before the case
  // is returned.
  Case c{"ethylene", "types.xml", "", ""};
  write_description(dir + "/types.xml", "ethylene.xyz", "ethylene.orb", "6 7", 6);
  write_positions(dir, "m", records, c);
  return c;
}

Case write_36_atom_case(const std::string& dir, long records) {
  // 24 carbons on a 6 x 4 grid of 1.4 Angstrom in a plane, 12 hydrogens
  // around its edge; 24 * 4 + 12 = 108 basis functions.
  std::FILE* xyz = create(dir + "/big.xyz");
  std::fprintf(xyz, "36\nsynthetic 24 C + 12 H\n");
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) std::fprintf(xyz, "C %.4f %.4f 0.0\n", 1.4 * i, 1.4 * j);
  for (int i = 0; i < 6; ++i) {
    std::fprintf(xyz, "H %.4f %.4f 0.0\n", 1.4 * i, -1.1);
    std::fprintf(xyz, "H %.4f %.4f 0.0\n", 1.4 * i, 1.4 * 3 + 1.1);
  }
  std::fclose(xyz);

  // Must agree with the atoms written above: four functions per carbon and one per hydrogen.
  const int n = 108;
  std::mt19937_64 rng(36);
  std::normal_distribution<double> g;
  std::FILE* orb = create(dir + "/big.orb");
  std::fprintf(orb, "(5E15.8)\n");
  for (int i = 0; i < n; ++i) {
    std::vector<double> row(n);
    double norm = 0;
    for (double& v : row) {
      v = g(rng);
      norm += v * v;
    }
    // The index becomes the digits of the energy, so i = 7 writes orbital 8 with -0.0007D+00.
    std::fprintf(orb, "%5d Alpha -0.%04dD+00\n", i + 1, i);
    for (int m = 0; m < n; ++m) {
      // Dividing by the norm gives the row unit length, though different rows are not made
      // orthogonal. Values stay within 1 in size, so even a negative one fits the 15 columns.
      std::fprintf(orb, "%15.8E", row[m] / std::sqrt(norm));
      // Breaks after every fifth value and after the last: 108 values make 21 full lines and one
      // of three.
      if (m % 5 == 4 || m + 1 == n) std::fputc('\n', orb);
    }
  }
  std::fclose(orb);

  Case c{"36 atoms", "types.xml", "", ""};
  write_description(dir + "/types.xml", "big.xyz", "big.orb", "1 2", 36);
  write_positions(dir, "m", records, c);
  return c;
}

}  // namespace qev_bench
