// Built-in per-element basis tables of the molecular model: electrons, number
// of basis functions and their labels ("s", "x", "y", "z", "xx", "yy", "zz",
// "xy", "xz", "yz") per element index (atomic number minus one).
//
// Three tables are built in: "INDO" (the default; H to K, K without
// functions), "STO" and "TZP" (H to Ar). An assigned copy holds its own
// 18-entry table (H to Ar) copied from the source. The built-in tables are
// immutable and shared, so objects may be copied, assigned (also to
// themselves) and read from several threads; one object is not synchronised.
//
// The getters take an element index inside the selected table (see
// has_element) and throw std::out_of_range outside it. The primitive basis
// file reader (set_bs_prim) reports on standard error and returns a code; it
// never throws.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class basis_set {
 public:
  // One contracted shell of a primitive basis file.
  struct shell {
    int nfunc = 0;  // Cartesian functions: 1 s, 3 p, 6 d
    int l = 0;      // angular momentum
    int nprim = 0;  // always the length of both lists
    std::vector<double> exponents;
    std::vector<double> coefficients;
  };

  // One element entry of a primitive basis file; empty for a skipped position.
  struct atom_shells {
    int nshells = 0;  // as the file declares it
    std::vector<shell> shells;
  };

  // One table: entry k belongs to element index k.
  struct table_t {
    std::string name;
    std::vector<int> nel;
    std::vector<int> nbasis;
    std::vector<std::vector<std::string>> labels;
  };

  // Result codes of set_bs_prim.
  static constexpr int kPrimRead = 0;
  static constexpr int kPrimUnopened = 1;
  static constexpr int kPrimPositionBack = 2;
  static constexpr int kPrimShellType = 3;
  static constexpr int kPrimShortLine = 4;  // a primitive line of two to four fields
  static constexpr int kPrimTruncated = 5;  // the file ends inside an element entry

  basis_set();
  // A copy shares the (immutable) table and takes name and primitive shells.
  basis_set(const basis_set&) = default;
  // Takes an own 18-entry copy (H to Ar) of the source's table; the name and
  // the primitive shells are not copied.
  basis_set& operator=(const basis_set& other);

  // "INDO", "STO" or "TZP" (exact case) select that table; any other name
  // writes the "To Do" line and keeps the table. The name is stored.
  void set_basis_set(const std::string& name);
  void read_basisset_info(const std::string& filename);

  int get_nel_at(const int& i) const;
  int get_nbasis_at(const int& i) const;
  std::string get_basis_lbl_at(const int& i, const int& k) const;
  // True when element index i lies inside the selected table.
  bool has_element(const int& i) const;
  // The name of the selected table ("INDO", "STO", "TZP").
  const std::string& table_name() const { return table->name; }
  const std::string& get_name() const { return name; }

  int set_bs_prim(const char* file);
  void print_all_primitive_info(std::ostream& out) const;
  const std::vector<atom_shells>& get_bs_prim() const { return bs_prim; }

 private:
  std::shared_ptr<const table_t> table;
  std::string name;
  std::vector<atom_shells> bs_prim;
};
