// The built-in tables. Every p group is x, y, z and the one Cartesian d
// group xx, yy, zz, xy, xz, yz: the orbital rotation recognises groups by
// these labels.
#include "molecule/basis_tables.h"

#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> labels_t;

// Built on demand (not as globals), so that tables requested while other
// sources initialise their globals are complete.
labels_t p_group() { return {"x", "y", "z"}; }
labels_t d_group() { return {"xx", "yy", "zz", "xy", "xz", "yz"}; }

labels_t repeated(const labels_t& group, int times) {
  labels_t out;
  for (int k = 0; k < times; ++k) out.insert(out.end(), group.begin(), group.end());
  return out;
}

labels_t joined(std::initializer_list<labels_t> parts) {
  labels_t out;
  for (const labels_t& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Rows of the periodic table: H, He; Li to Ne; Na to Ar.
struct row_t {
  int first, last;  // element indices
};
constexpr row_t kRows[] = {{0, 1}, {2, 9}, {10, 17}};

// One table from three per-row label arrays; electrons per element from
// `nel`.
basis_set::table_t make_table(const char* name, const labels_t (&rows)[3], int (*nel)(int)) {
  basis_set::table_t t;
  t.name = name;
  for (int r = 0; r < 3; ++r)
    for (int e = kRows[r].first; e <= kRows[r].last; ++e) {
      t.nel.push_back(nel(e));
      t.nbasis.push_back(static_cast<int>(rows[r].size()));
      t.labels.push_back(rows[r]);
    }
  return t;
}

// Valence electrons: 1, 2 in the first row, 1 to 8 in the second and third.
int valence(int e) { return e < 2 ? e + 1 : (e < 10 ? e - 1 : e - 9); }
int all_electrons(int e) { return e + 1; }

basis_set::table_t make_indo() {
  const labels_t kP = p_group();
  const labels_t rows[3] = {{"s"}, joined({{"s"}, kP}), joined({{"s"}, kP})};
  basis_set::table_t t = make_table("INDO", rows, valence);
  // Potassium: listed, without electrons or functions.
  t.nel.push_back(0);
  t.nbasis.push_back(0);
  t.labels.emplace_back();
  return t;
}

basis_set::table_t make_sto() {
  const labels_t kP = p_group();
  const labels_t rows[3] = {{"s"}, joined({{"s", "s"}, kP}), joined({{"s", "s"}, kP, {"s"}, kP})};
  return make_table("STO", rows, all_electrons);
}

basis_set::table_t make_tzp() {
  const labels_t kP = p_group(), kD = d_group();
  const labels_t rows[3] = {joined({{"s", "s", "s"}, kP}), joined({labels_t(5, "s"), repeated(kP, 3), kD}),
                            joined({labels_t(6, "s"), repeated(kP, 5), kD})};
  return make_table("TZP", rows, all_electrons);
}

}  // namespace

namespace basis_tables {

const std::shared_ptr<const basis_set::table_t>& indo() {
  static const auto table = std::make_shared<const basis_set::table_t>(make_indo());
  return table;
}

const std::shared_ptr<const basis_set::table_t>& sto() {
  static const auto table = std::make_shared<const basis_set::table_t>(make_sto());
  return table;
}

const std::shared_ptr<const basis_set::table_t>& tzp() {
  static const auto table = std::make_shared<const basis_set::table_t>(make_tzp());
  return table;
}

}  // namespace basis_tables
