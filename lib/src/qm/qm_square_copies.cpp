#include "qm/qm_square_copies.h"

#include <algorithm>

#include "qm/qm_parallel_parts.h"

namespace qm::detail {

namespace {

constexpr std::size_t kTile = 64;
// Elements per part below which one thread does all.
constexpr std::size_t kElementsPerPart = std::size_t(1) << 18;

}  // namespace

void mirror_lower_triangle(double* s, std::size_t n) {
  const std::size_t tiles = (n + kTile - 1) / kTile;
  const int parts = work_parts(n * n / 2, kElementsPerPart);
  // Tile rows interleaved over the parts: the rows near the top hold more.
  split_work(static_cast<std::size_t>(parts), parts, [&](int part, std::size_t, std::size_t) {
    for (std::size_t ti = static_cast<std::size_t>(part); ti < tiles; ti += static_cast<std::size_t>(parts))
      for (std::size_t tj = ti; tj < tiles; ++tj)
        for (std::size_t i = ti * kTile; i < std::min(n, (ti + 1) * kTile); ++i)
          for (std::size_t j = std::max(i + 1, tj * kTile); j < std::min(n, (tj + 1) * kTile); ++j)
            s[i * n + j] = s[j * n + i];
  });
}

}  // namespace qm::detail
