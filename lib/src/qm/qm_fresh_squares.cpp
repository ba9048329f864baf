#include "qm/qm_fresh_squares.h"

#include <algorithm>
#include <cstddef>

#include "qm/qm_parallel_parts.h"

namespace qm::detail {

namespace {

constexpr std::size_t kPage = std::size_t(4) << 10;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// A huge page a part: on a virtual machine a fresh page may first have to
// be backed by the host, at a millisecond or more a huge page, and that
// goes faster the more threads fault at once.
constexpr std::size_t kBytesPerPart = kHugePage;

}  // namespace

void uninitialised_square(clib::Matrix& m, int n) {
  m.resize_uninitialised(n, n);
  volatile char* const bytes = reinterpret_cast<volatile char*>(m.get_elem_ptr());
  const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * sizeof(double);
  const int parts = work_parts(size, kBytesPerPart);
  if (parts <= 1) return;  // the writes that follow fault the pages in on their own
  // Whole huge pages a part: two threads never wait on one page.
  const std::size_t units = (size + kHugePage - 1) / kHugePage;
  split_work(units, parts, [&](int, std::size_t begin, std::size_t end) {
    const std::size_t stop = std::min(size, end * kHugePage);
    for (std::size_t at = begin * kHugePage; at < stop; at += kPage) bytes[at] = 0;
  });
}

}  // namespace qm::detail
