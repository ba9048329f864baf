/*
 * Rejection sampling: points drawn uniformly from a seeded generator join the list only when clear
 * of those already kept.
 */
#include "scattered_atoms.h"

#include <random>

namespace vantor_bench {

std::vector<std::array<double, 3>> scattered_atoms(std::size_t count, double edge, double apart, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, edge);
  std::vector<std::array<double, 3>> at;
  while (at.size() < count) {
    // The braces fix the order of the draws, x before y before z.
    const std::array<double, 3> r{u(gen), u(gen), u(gen)};
    bool kept = true;
    for (const auto& s : at) {
      const double d2 = (r[0] - s[0]) * (r[0] - s[0]) + (r[1] - s[1]) * (r[1] - s[1]) + (r[2] - s[2]) * (r[2] - s[2]);
      kept = kept && d2 > apart * apart;
    }
    if (kept) at.push_back(r);
  }
  return at;
}

}  // namespace vantor_bench
