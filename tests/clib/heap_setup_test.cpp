// malloc's heap set up for huge pages, as the program does first thing in
// main (here before any test runs): blocks between malloc's usual mapping
// threshold and the mapped blocks stay in one heap shared by every thread,
// the heap is marked for huge pages, and the blocks asked for afterwards lie
// above its first huge-page boundary, where huge pages can hold them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clib/matrix_storage.h"

namespace {

const bool heap_set_up = (clib::set_up_heap_for_huge_pages(), true);

// Whether some part of malloc's heap is marked for huge pages: "hg" among
// its VmFlags in /proc/self/smaps.
bool heap_marked_for_huge_pages() {
  std::ifstream smaps("/proc/self/smaps");
  bool heap = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.rfind("VmFlags:", 0) == 0) {
      if (heap && line.find(" hg") != std::string::npos) return true;
    } else if (line.find('-') < line.find(' ') && line.find(':') > line.find(' ')) {
      heap = line.find("[heap]") != std::string::npos;  // the head line of a mapping
    }
  }
  return false;
}

// The start of the heap's first part, or 0 when there is no heap mapping (a
// sanitizer's malloc).
std::uintptr_t heap_start() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("[heap]") != std::string::npos) return std::stoull(line.substr(0, line.find('-')), nullptr, 16);
  return 0;
}

std::uintptr_t program_break() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace

TEST(HeapSetUp, BlocksOfEveryThreadComeFromOneHeapOnHugePages) {
  ASSERT_TRUE(heap_set_up);
  if (!clib::huge_pages_offered()) GTEST_SKIP() << "no transparent huge pages here";
  // 600 KiB: above malloc's usual threshold for a mapping of its own.
  std::unique_ptr<char[]> block(new char[600 << 10]);
  void* small = std::malloc(64);
  const bool heap_is_malloc = reinterpret_cast<std::uintptr_t>(small) < program_break();
  std::free(small);
  if (!heap_is_malloc) GTEST_SKIP() << "malloc does not use the program break (a sanitizer's malloc)";
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(block.get()), program_break()) << "a mapping of its own";
  EXPECT_TRUE(heap_marked_for_huge_pages());

  // Another thread's blocks come from the same heap, below the break, not
  // from a heap of the thread's own mapped high above it.
  void* theirs = nullptr;
  std::thread other([&theirs] { theirs = std::malloc(200 << 10); });
  other.join();
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(theirs), program_break());
  std::free(theirs);
}

TEST(HeapSetUp, BlocksLieWhereHugePagesCanHoldThem) {
  if (!clib::huge_pages_offered()) GTEST_SKIP() << "no transparent huge pages here";
  const std::uintptr_t start = heap_start();
  if (start == 0) GTEST_SKIP() << "no heap mapping (a sanitizer's malloc)";
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int k = 0; k < 8; ++k) {
    blocks.emplace_back(new char[300 << 10]);
    const auto at = reinterpret_cast<std::uintptr_t>(blocks.back().get());
    if (at < start || at >= program_break()) GTEST_SKIP() << "not from the heap";
    EXPECT_GE(at & ~(clib::kHugePage - 1), start) << "block " << k << " lies below the heap's first huge page";
  }
}
