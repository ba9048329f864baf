// Storage of clib::Matrix and the block allocator behind it. Matrices of a
// megabyte or more live in mappings of their own, which are kept for reuse
// when released; the tests cross that size and check that what must read as
// zeros does, also when the memory of a released matrix is handed out again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "clib/matrix.h"
#include "clib/sanitizer_build.h"

using clib::Matrix;

namespace {

// Sides around the mapping threshold (2^17 doubles): 362^2 lies below,
// 363^2 above; 1000 is a real dimer's size.
const std::vector<int> kSides = {1, 10, 362, 363, 1000};

void fill_garbage(Matrix& m) {
  double* p = m.get_elem_ptr();
  for (int i = 0; i < m.total_elem(); ++i) p[i] = 1.0 + i;
}

int count_nonzero(const double* p, long long n) {
  int found = 0;
  for (long long i = 0; i < n; ++i) found += p[i] != 0.0;
  return found;
}

}  // namespace

TEST(MatrixStorage, NewMatricesAreZeroedAfterOthersWereReleased) {
  for (int side : kSides) {
    for (int round = 0; round < 3; ++round) {
      {
        Matrix used(side, side);
        fill_garbage(used);
      }
      Matrix fresh(side, side);
      EXPECT_EQ(count_nonzero(fresh.get_elem_ptr(), fresh.total_elem()), 0) << side;
      Matrix column(side * side);
      EXPECT_EQ(count_nonzero(column.get_elem_ptr(), column.total_elem()), 0) << side;
      fill_garbage(fresh);
      fill_garbage(column);
    }
  }
}

TEST(MatrixStorage, GrowingKeepsTheOldValuesAndZeroesTheRest) {
  for (int side : kSides) {
    {
      Matrix used(side + 1, side + 1);
      fill_garbage(used);
    }
    Matrix m(2, 2);
    fill_garbage(m);  // 1 2 / 3 4
    m.resize(side + 1, side + 1);
    EXPECT_EQ(m.get_elem(1, 1), 1.0);
    EXPECT_EQ(m.get_elem(1, 2), 2.0);
    EXPECT_EQ(m.get_elem(2, 1), 3.0);
    EXPECT_EQ(m.get_elem(2, 2), 4.0);
    EXPECT_EQ(count_nonzero(m.get_elem_ptr(), m.total_elem()), 4) << side;

    Matrix rows(1, side, 2);
    fill_garbage(rows);
    rows.set_rows(side);
    EXPECT_EQ(count_nonzero(rows.get_elem_ptr(), rows.total_elem()), 2 * side) << side;

    Matrix copy(m);
    fill_garbage(m);
    EXPECT_EQ(count_nonzero(copy.get_elem_ptr(), copy.total_elem()), 4) << side;
  }
}

TEST(MatrixStorage, BlocksAreAlignedDistinctAndWholeAtEverySize) {
  const std::vector<std::size_t> sizes = {
      0, 1, 1000, (std::size_t{1} << 20) - 1, std::size_t{1} << 20, 5000000};
  const std::vector<std::size_t> alignments = {1, 16, 64, 4096, std::size_t{2} << 20};
  for (std::size_t bytes : sizes) {
    for (std::size_t alignment : alignments) {
      bool zero_filled = false;
      void* a = clib::allocate_block(bytes, alignment, &zero_filled);
      void* b = clib::allocate_block(bytes, alignment);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_NE(a, b);
      const std::size_t want = alignment < 16 ? 16 : alignment;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % want, 0u) << bytes << " " << alignment;
      if (zero_filled && bytes > 0) {
        std::vector<char> zeros(bytes, 0);
        EXPECT_EQ(std::memcmp(a, zeros.data(), bytes), 0) << bytes;
      }
      std::memset(a, 0x5a, bytes);  // the whole block is ours
      std::memset(b, 0xa5, bytes);
      if (bytes > 0) {
        EXPECT_EQ(static_cast<unsigned char*>(a)[bytes - 1], 0x5a);
      }
      clib::release_block(a);
      clib::release_block(b);
    }
  }
  clib::release_block(nullptr);
  EXPECT_EQ(clib::allocate_block(SIZE_MAX - 8, 16), nullptr);
  EXPECT_THROW(clib::allocate_doubles(SIZE_MAX / 4), std::bad_alloc);
}

// Batch mode allocates and releases large blocks on every thread at once,
// keeping released ones for reuse: no block may be handed to two owners.
TEST(MatrixStorage, ThreadsNeverShareABlock) {
  const std::vector<std::size_t> sizes = {std::size_t{3} << 20, std::size_t{1} << 20, 8000000};
  std::vector<int> clashes(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        std::vector<std::pair<unsigned char*, std::size_t>> held;
        for (std::size_t bytes : sizes) {
          auto* p = static_cast<unsigned char*>(clib::allocate_block(bytes, 16));
          std::memset(p, t + 1, bytes);
          held.emplace_back(p, bytes);
        }
        for (auto& [p, bytes] : held) {
          for (std::size_t i = 0; i < bytes; i += 4096) clashes[t] += p[i] != t + 1;
          clib::release_block(p);
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(clashes[t], 0) << t;
}

// A small block takes a piece of a larger released one instead of a new
// mapping, the piece is not claimed to be zeros, and the pieces join again
// into a whole for a later block of the larger size. The sizes are larger
// than any other test's, whose released blocks are kept too.
TEST(MatrixStorage, SmallBlocksTakePiecesOfALargerReleasedOneThatJoinAgain) {
  if (!clib::huge_pages_offered()) GTEST_SKIP() << "no transparent huge pages: blocks come from malloc";
  const std::size_t mb = std::size_t{1} << 20;
  auto* whole = static_cast<unsigned char*>(clib::allocate_block(40 * mb, 16));
  ASSERT_NE(whole, nullptr);
  std::memset(whole, 0x77, 40 * mb);
  clib::release_block(whole);

  // Neither is a new mapping (which would read as zeros), and they lie apart.
  bool a_zeros = true, b_zeros = true;
  auto* a = static_cast<unsigned char*>(clib::allocate_block(16 * mb, 16, &a_zeros));
  auto* b = static_cast<unsigned char*>(clib::allocate_block(20 * mb, 16, &b_zeros));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(a_zeros);
  EXPECT_FALSE(b_zeros);
  EXPECT_TRUE(a + 16 * mb <= b || b + 20 * mb <= a);
  std::memset(a, 1, 16 * mb);
  std::memset(b, 2, 20 * mb);
  EXPECT_EQ(a[16 * mb - 1], 1);
  clib::release_block(a);
  clib::release_block(b);

  bool zero_filled = true;
  void* again = clib::allocate_block(40 * mb, 16, &zero_filled);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(zero_filled) << "the pieces did not join";
  clib::release_block(again);
  // Zeroed storage (a matrix) is zeros when it reuses them.
  clib::Matrix m(2048, 2560);
  EXPECT_EQ(count_nonzero(m.get_elem_ptr(), m.total_elem()), 0);
}

// A block takes only its own length of a larger released one: a reader's
// text that took the whole of the previous, longer text held that surplus
// while the matrix after it needed a mapping of its own. The rest stays for
// the next block, right behind the first.
TEST(MatrixStorage, ABlockTakesOnlyItsLengthOfALargerReleasedOne) {
#if defined(CLIB_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the sanitizer build takes every block from malloc";
#endif
  if (!clib::huge_pages_offered()) GTEST_SKIP() << "no transparent huge pages: blocks come from malloc";
  const std::size_t mb = std::size_t{1} << 20;
  auto* whole = static_cast<unsigned char*>(clib::allocate_block(48 * mb, 16));
  ASSERT_NE(whole, nullptr);
  std::memset(whole, 0x33, 48 * mb);
  clib::release_block(whole);

  auto* text = static_cast<unsigned char*>(clib::allocate_block(30 * mb, 16));
  bool zero_filled = true;
  auto* matrix = static_cast<unsigned char*>(clib::allocate_block(18 * mb, 16, &zero_filled));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(text, whole);
  EXPECT_EQ(matrix, whole + 30 * mb) << "the second block did not take the rest";
  EXPECT_FALSE(zero_filled);
  clib::release_block(text);
  clib::release_block(matrix);
}

#if defined(CLIB_ADDRESS_SANITIZER)
// The sanitizer build hands every block to the sanitizer's malloc, so that a
// write just past the end of a block is reported whatever its size (on a
// mapping of its own, past the requested bytes within the last huge page,
// it would go unseen).
TEST(MatrixStorageDeathTest, AnOverrunOfALargeBlockIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        double* volatile p = clib::allocate_doubles(200000);
        p[200000] = 1.0;
        clib::release_doubles(p);
      },
      "heap-buffer-overflow");
  EXPECT_DEATH(
      {
        Matrix m(1000, 1000);
        double* volatile p = m.get_elem_ptr();
        p[m.total_elem()] = 1.0;
      },
      "heap-buffer-overflow");
}
#endif
