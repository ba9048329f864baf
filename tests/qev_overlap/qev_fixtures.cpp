/*
 * Produces the inputs the qev_overlap tests feed to the program, runs it and reads its couplings
 * back. The geometry and orbital writers put files on disk themselves, while the description and
 * position builders return text that the caller stores under the names used on the command line.
 * No state is kept between calls.
 */
#include "qev_fixtures.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace qev_test {

void write_xyz(const std::string& path, const std::vector<Atom>& atoms) {
  std::string text = std::to_string(atoms.size()) + "\ntest geometry\n";
  char line[128];
  for (const Atom& a : atoms) {
    std::snprintf(line, sizeof line, "%s %.10f %.10f %.10f\n", a.symbol.c_str(), a.x, a.y, a.z);
    text += line;
  }
  tavro_test::write_file(path, text);
}

void write_punch(const std::string& path, const std::vector<std::vector<double>>& orbitals) {
  std::string text = "(5E15.8)\n";
  char field[32];
  for (std::size_t i = 0; i < orbitals.size(); ++i) {
    text += "    " + std::to_string(i + 1) + " Alpha -0.5D+00\n";
    const std::vector<double>& row = orbitals[i];
    for (std::size_t m = 0; m < row.size(); ++m) {
      // The fields have no separators, so the width matters: -1.00000000E+00 fills exactly 15
      // columns.
      std::snprintf(field, sizeof field, "%15.8E", row[m]);
      text += field;
      // Breaks after every fifth field and after the last. Ten values give two lines and no blank
      // third one.
      if (m % 5 == 4 || m + 1 == row.size()) text += "\n";
    }
  }
  tavro_test::write_file(path, text);
}

std::vector<std::vector<double>> unit_orbitals(int n) {
  std::vector<std::vector<double>> rows(n, std::vector<double>(n, 0.0));
  for (int k = 0; k < n; ++k) rows[k][k] = 1.0;
  return rows;
}

std::string description(const std::vector<TypeXml>& types) {
  std::string xml = "<molecules>\n";
  auto key = [&xml](const std::string& name, const std::string& value) {
    if (!value.empty()) xml += "    <" + name + ">" + value + "</" + name + ">\n";
  };
  for (const TypeXml& t : types) {
    xml += "  <molecule>\n";
    key("name", t.name);
    key("coordinates", t.coordinates);
    key("orbitals", t.orbitals);
    key("torbital", t.torbital);
    key("map", t.map);
    key("weights", t.weights);
    xml += t.extra;
    xml += "  </molecule>\n";
  }
  return xml + "</molecules>\n";
}

std::string position_file(const std::vector<Placement>& records) {
  std::ostringstream out;
  // Seventeen significant digits bring a double back unchanged when the text is read.
  out.precision(17);
  for (const Placement& p : records) {
    out << p.name;
    for (double v : p.t) out << " " << v;
    for (const auto& row : p.rows)
      for (double v : row) out << " " << v;
    out << "\n";
  }
  return out.str();
}

tavro_test::RunResult run_qev(const std::string& dir, const std::vector<std::string>& args) {
  return tavro_test::run_program(QEV_EXE, args, dir);
}

std::vector<double> result_values(const std::string& path) {
  std::istringstream in(tavro_test::read_file(path));
  std::size_t count = 0;
  if (!(in >> count)) throw std::runtime_error("no count line in " + path);
  std::vector<double> values;
  double v;
  std::string unit;
  // A value that does not parse ends the loop early, and the comparison with the count line then
  // reports the shortfall.
  while (in >> v >> unit) {
    if (unit != "meV") throw std::runtime_error("unit " + unit + " in " + path);
    values.push_back(v);
  }
  if (values.size() != count) throw std::runtime_error("count line differs in " + path);
  return values;
}

}  // namespace qev_test
