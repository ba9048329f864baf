// Independent reference for the two-electron spin-orbit integrals: plain
// electron-repulsion integrals from libint2 over raw Cartesian Gaussians
// (the coefficients used as given, no normalisation embedded), and their
// mixed centre derivative (grad_A x grad_B)(ab|cd) by central finite
// differences of A and B moved by +-h, Richardson-extrapolated (h, 2h) so
// that the error is O(h^4) plus rounding of order 1e-16 / h^2.
//
// Blocks use libint2's order, which is Vantor's within-shell order (lx
// descending, then ly): element ((i nb + j) nc + k) nd + l, and for the
// vector block component r after that, r slowest.
#pragma once

#include <array>
#include <vector>

namespace twoel_test {

struct RefShell {
  int l;
  std::vector<double> expo, coef;
  std::array<double, 3> centre;
};

class LibintEri {
 public:
  LibintEri();
  ~LibintEri();
  LibintEri(const LibintEri&) = delete;
  LibintEri& operator=(const LibintEri&) = delete;

  // (ab|cd) of the four shells.
  std::vector<double> eri(const RefShell& a, const RefShell& b, const RefShell& c, const RefShell& d);
  // (grad_A x grad_B)(ab|cd), component r slowest.
  std::vector<double> soc_by_differences(const RefShell& a, const RefShell& b, const RefShell& c, const RefShell& d,
                                         double h);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace twoel_test
