// Small input files for qev_overlap tests: xyz geometries, punch-layout
// orbital files, descriptions of molecule types and position records, and a
// runner of the program in a working directory.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "run_capture.h"

namespace qev_test {

struct Atom {
  std::string symbol;
  double x, y, z;  // Angstrom
};

void write_xyz(const std::string& path, const std::vector<Atom>& atoms);

// One row of coefficients per orbital, in the layout (5E15.8).
void write_punch(const std::string& path, const std::vector<std::vector<double>>& orbitals);

// The unit orbitals of a basis of n functions (orbital k has coefficient 1
// on function k).
std::vector<std::vector<double>> unit_orbitals(int n);

// One "molecule" element; empty keys are left out.
struct TypeXml {
  TypeXml(std::string name, std::string coordinates, std::string orbitals = "",
          std::string torbital = "", std::string map = "1", std::string weights = "1",
          std::string extra = "")
      : name(std::move(name)), coordinates(std::move(coordinates)), orbitals(std::move(orbitals)),
        torbital(std::move(torbital)), map(std::move(map)), weights(std::move(weights)),
        extra(std::move(extra)) {}
  std::string name, coordinates, orbitals, torbital, map, weights, extra;
};
std::string description(const std::vector<TypeXml>& types);

// One position record: type, translation (Angstrom) and three rows.
struct Placement {
  using Rows = std::array<std::array<double, 3>, 3>;
  Placement(std::string name, std::array<double, 3> t = {0, 0, 0},
                     Rows rows = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}})
      : name(std::move(name)), t(t), rows(rows) {}
  std::string name;
  std::array<double, 3> t;
  Rows rows;
};
std::string position_file(const std::vector<Placement>& records);

// Runs qev_overlap with the arguments in `dir`.
tavro_test::RunResult run_qev(const std::string& dir, const std::vector<std::string>& args);

// The coupling values of a result file (meV), after checking its count line.
std::vector<double> result_values(const std::string& path);

}  // namespace qev_test
