#include "qm/qm_square_copies.h"

#include <algorithm>

#include "qm/qm_parallel_parts.h"

namespace qm::detail {

namespace {

constexpr std::size_t kTile = 64;
// Elements per thread below which one thread does all.
constexpr std::size_t kElementsPerPart = std::size_t(1) << 18;

// Calls copy(i, j) for the places of the tiles (ti, tj), tj from
// `first_tj(ti)`, tile rows interleaved over the parts for balance.
template <class Copy, class FirstColumnTile>
void by_tiles(std::size_t n, FirstColumnTile first_tj, Copy copy) {
  const std::size_t tiles = (n + kTile - 1) / kTile;
  const int parts = work_parts(n * n, kElementsPerPart);
  split_work(static_cast<std::size_t>(parts), parts, [&](int part, std::size_t, std::size_t) {
    for (std::size_t ti = static_cast<std::size_t>(part); ti < tiles; ti += static_cast<std::size_t>(parts))
      for (std::size_t tj = first_tj(ti); tj < tiles; ++tj)
        for (std::size_t i = ti * kTile; i < std::min(n, (ti + 1) * kTile); ++i)
          for (std::size_t j = tj * kTile; j < std::min(n, (tj + 1) * kTile); ++j) copy(i, j);
  });
}

}  // namespace

void mirror_lower_triangle(double* s, std::size_t n) {
  by_tiles(
      n, [](std::size_t ti) { return ti; },
      [&](std::size_t i, std::size_t j) {
        if (j > i) s[i * n + j] = s[j * n + i];
      });
}

void transpose_square(const double* src, double* dst, std::size_t n) {
  by_tiles(
      n, [](std::size_t) { return std::size_t(0); },
      [&](std::size_t i, std::size_t j) { dst[i * n + j] = src[j * n + i]; });
}

}  // namespace qm::detail
