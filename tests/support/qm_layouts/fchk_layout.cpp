/*
 * Writes a calculation as a formatted checkpoint: title lines and counts, then real arrays, each
 * under a header with its length. Matrices are copied into the order of the file first, and the
 * caller's data stays untouched.
 */
#include "fchk_layout.h"

#include "text_out.h"

namespace qm_layouts {

namespace {

void write_array(TextOut& out, const char* key, const std::vector<double>& v, int digits) {
  out.printf("%-43sR   N=%12zu\n", key, v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    out.real(v[i], digits, 'E');
    // Five values to a line; the second test ends a partly filled last line.
    if (i % 5 == 4 || i + 1 == v.size()) out.printf("\n");
  }
}

}  // namespace

void write_fchk(const std::string& path, const Calculation& c, bool with_overlap, int digits) {
  const size_t n = static_cast<size_t>(c.n);
  TextOut out(path);
  out.line("Written by the TAVRO test fixtures");
  out.line("SP        RHF                                                         fixture");
  out.printf("%-43sI%17d\n", "Number of alpha electrons", c.alpha_electrons);
  out.printf("%-43sI%17d\n", "Number of beta electrons", c.alpha_electrons);
  out.printf("%-43sI%17d\n", "Number of basis functions", c.n);
  write_array(out, "Alpha Orbital Energies", c.energies, digits);
  // Transposed from [ao * n + mo], so that the coefficients of one MO follow each other.
  std::vector<double> by_mo(n * n);
  for (size_t mo = 0; mo < n; ++mo)
    for (size_t ao = 0; ao < n; ++ao) by_mo[mo * n + ao] = c.coefficients[ao * n + mo];
  write_array(out, "Alpha MO coefficients", by_mo, digits);
  if (with_overlap) {
    std::vector<double> triangle;
    // Lower triangle with the diagonal: n = 3 gives 1 + 2 + 3 = 6 values.
    triangle.reserve(n * (n + 1) / 2);
    for (size_t r = 0; r < n; ++r)
      for (size_t col = 0; col <= r; ++col) triangle.push_back(c.overlap[r * n + col]);
    write_array(out, "Overlap Matrix", triangle, digits);
  }
  out.close();
}

}  // namespace qm_layouts
