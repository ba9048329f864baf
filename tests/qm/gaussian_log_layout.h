// Writers of the Gaussian log blocks that qm::Gaussian::ParseLogFile takes,
// in the layout the reader expects, so tests can build logs from known
// numbers (hand-made values or the orbitals of a real formatted checkpoint):
//
//   "    <n> basis functions,   ..."  and  "    <k> alpha electrons ..."
//   " Alpha  occ. eigenvalues --  e1 e2 ..."  five a line, then "virt."
//   " Alpha MOs:"  then per group of five MOs: an index line of MO numbers,
//                  " Eigenvalues --  e.." and n lines "a  c(a,i) ..."
//   " *** Overlap ***"  then per group of five AOs: an index line and the
//                  lower-triangle rows "r  s(r,c) ..." with D exponents
//   "1\1\GINC...\\#P...\\title\\0,1\C,0,x,y,z...\\Version=...\HF=...\\@"
//   " Normal termination of Gaussian ..."
//
// Numbers are written in exponent form with the letter D, as Gaussian does.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace gaussian_log_layout {

// x in exponent notation with `digits` decimals and D as exponent marker.
inline std::string d_number(double x, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*E", digits + 8, digits, x);
  std::string text(buffer);
  std::replace(text.begin(), text.end(), 'E', 'D');
  return text;
}

inline std::string counts(int basis_functions, int alpha_electrons) {
  return "    " + std::to_string(basis_functions) + " basis functions,    " +
         std::to_string(3 * basis_functions) + " primitive gaussians,\n    " +
         std::to_string(alpha_electrons) + " alpha electrons       " +
         std::to_string(alpha_electrons) + " beta electrons\n";
}

// The listing of `energies`, the first `occupied` of them on "occ." lines.
inline std::string eigenvalue_listing(const std::vector<double>& energies, int occupied) {
  std::string text;
  const int n = static_cast<int>(energies.size());
  for (int start = 0; start < n;) {
    const bool occ = start < occupied;
    const int end = std::min(start + 5, occ ? occupied : n);
    text += occ ? " Alpha  occ. eigenvalues --" : " Alpha virt. eigenvalues --";
    char buffer[32];
    for (int i = start; i < end; ++i) {
      std::snprintf(buffer, sizeof buffer, "%10.5f", energies[static_cast<std::size_t>(i)]);
      text += buffer;
    }
    text += "\n";
    start = end;
  }
  return text;
}

// energy(i) and coefficient(a, i) with 1-based AO a and MO i.
inline std::string mo_block(int n, const std::function<double(int)>& energy,
                            const std::function<double(int, int)>& coefficient, int digits = 6) {
  std::string text = "     Alpha MOs:\n";
  for (int first = 1; first <= n; first += 5) {
    const int last = std::min(first + 4, n);
    std::string index = "          ";
    for (int i = first; i <= last; ++i) index += "          " + std::to_string(i);
    text += index + "\n      Eigenvalues --";
    for (int i = first; i <= last; ++i) text += " " + d_number(energy(i), digits);
    text += "\n";
    for (int a = 1; a <= n; ++a) {
      text += "  " + std::to_string(a);
      for (int i = first; i <= last; ++i) text += " " + d_number(coefficient(a, i), digits);
      text += "\n";
    }
  }
  return text;
}

// The lower triangle with the diagonal of overlap(r, c), r >= c.
inline std::string overlap_block(int n, const std::function<double(int, int)>& overlap, int digits = 6) {
  std::string text = " *** Overlap *** \n";
  for (int first = 1; first <= n; first += 5) {
    const int last = std::min(first + 4, n);
    std::string index = "       ";
    for (int c = first; c <= last; ++c) index += "         " + std::to_string(c);
    text += index + " \n";
    for (int r = first; r <= n; ++r) {
      text += "     " + std::to_string(r);
      for (int c = first; c <= std::min(r, last); ++c) text += " " + d_number(overlap(r, c), digits);
      text += "\n";
    }
  }
  return text;
}

// An archive entry with Cartesian atoms "label,0,x,y,z" and the energy key,
// wrapped at 70 characters as Gaussian does (numbers may break across lines).
inline std::string archive(const std::vector<std::string>& atoms, const std::string& results) {
  std::string text = "1\\1\\GINC-NODE\\SP\\RHF\\6-31G\\C2H4\\USER\\01-Jan-2020\\0\\\\#P HF/6-31G\\\\test\\\\0,1";
  for (const std::string& atom : atoms) text += "\\" + atom;
  text += "\\\\Version=ES64L-G16RevA.03\\" + results + "\\\\@";
  std::string wrapped;
  for (std::size_t i = 0; i < text.size(); i += 70) wrapped += " " + text.substr(i, 70) + "\n";
  return wrapped + "\n";
}

inline const char* normal_termination() {
  return " Normal termination of Gaussian 16 at Mon Jan  1 00:00:00 2020.\n";
}

// The n x n row-major AO overlap of a checkpoint that carries the section
// "Overlap Matrix  R  N= n(n+1)/2" (lower triangle, row by row), read here
// without the reader so it can serve as independent reference data. Empty
// when the file has no such section.
inline std::vector<double> overlap_from_checkpoint(const std::string& path, int n) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line) && line.find("Overlap Matrix") == std::string::npos) {
  }
  std::vector<double> s;
  if (!in) return s;
  s.assign(static_cast<std::size_t>(n) * n, 0.0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c <= r; ++c) {
      double v = 0.0;
      in >> v;
      s[static_cast<std::size_t>(r) * n + c] = v;
      s[static_cast<std::size_t>(c) * n + r] = v;
    }
  if (!in) s.clear();
  return s;
}

}  // namespace gaussian_log_layout
