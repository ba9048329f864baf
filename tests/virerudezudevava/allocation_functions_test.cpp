// The program's replacement of the global allocation functions, linked into
// this test as into the program: every form of new must hand out usable,
// suitably aligned storage that the matching delete takes back, on both
// sides of the size from which blocks get mappings of their own; and
// malloc's heap, where the smaller blocks of every thread live, and the
// large work buffers that libraries map for themselves are marked for huge
// pages.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::vector<std::size_t> kSizes = {0, 24, 200000, (std::size_t{1} << 20) + 1, 9000000};

bool aligned(const void* p, std::size_t a) { return reinterpret_cast<std::uintptr_t>(p) % a == 0; }

struct alignas(64) Line {
  double v[8];
};

// Whether a mapping that holds `p` (or, with null, any part of malloc's
// heap) is marked for huge pages: "hg" among its VmFlags in /proc/self/smaps.
bool marked_for_huge_pages(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  bool chosen = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.rfind("VmFlags:", 0) == 0) {
      if (chosen && line.find(" hg") != std::string::npos) return true;
    } else if (line.find('-') < line.find(' ') && line.find(':') > line.find(' ')) {
      // The head line of a mapping: "start-end perms ...".
      const std::uintptr_t lo = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
      const std::uintptr_t hi = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
      chosen = p ? lo <= at && at < hi : line.find("[heap]") != std::string::npos;
    }
  }
  return false;
}

bool huge_pages_offered() {
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string setting;
  std::getline(enabled, setting);
  return !setting.empty() && setting.find("[never]") == std::string::npos;
}

}  // namespace

TEST(AllocationFunctions, SmallBlocksComeFromAHeapOnHugePages) {
  if (!huge_pages_offered()) GTEST_SKIP() << "no transparent huge pages here";
  // 600 KiB: above malloc's usual threshold for a mapping of its own.
  std::unique_ptr<char[]> block(new char[600 << 10]);
  void* small = std::malloc(64);
  const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const bool heap_is_malloc = reinterpret_cast<std::uintptr_t>(small) < brk;
  std::free(small);
  if (!heap_is_malloc) GTEST_SKIP() << "malloc does not use the program break (a sanitizer's malloc)";
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(block.get()), brk) << "a mapping of its own";
  EXPECT_TRUE(marked_for_huge_pages(nullptr));

  // Another thread's blocks come from the same heap, below the break, not
  // from a heap of the thread's own mapped high above it.
  void* theirs = nullptr;
  std::thread other([&theirs] { theirs = std::malloc(200 << 10); });
  other.join();
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(theirs), reinterpret_cast<std::uintptr_t>(sbrk(0)));
  std::free(theirs);
}

// The heap's stretch below its first huge-page boundary can only have 4 KiB
// pages; it is taken up at start, so that the blocks the program asks for
// (the readers' line tables first of all) lie where huge pages can hold them.
TEST(AllocationFunctions, HeapBlocksLieWhereHugePagesCanHoldThem) {
  if (!huge_pages_offered()) GTEST_SKIP() << "no transparent huge pages here";
  const std::uintptr_t huge = std::uintptr_t{2} << 20;
  std::ifstream maps("/proc/self/maps");
  std::uintptr_t heap_start = 0;
  for (std::string line; std::getline(maps, line) && heap_start == 0;)  // the first of its parts
    if (line.find("[heap]") != std::string::npos) heap_start = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
  if (heap_start == 0) GTEST_SKIP() << "no heap mapping (a sanitizer's malloc)";
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int k = 0; k < 8; ++k) {
    blocks.emplace_back(new char[300 << 10]);
    const auto at = reinterpret_cast<std::uintptr_t>(blocks.back().get());
    if (at < heap_start || at >= reinterpret_cast<std::uintptr_t>(sbrk(0))) GTEST_SKIP() << "not from the heap";
    EXPECT_GE(at & ~(huge - 1), heap_start) << "block " << k << " lies below the heap's first huge page";
  }
}

// As OpenBLAS maps its work buffers.
TEST(AllocationFunctions, LargePrivateMappingsOfLibrariesAreMarkedForHugePages) {
  if (!huge_pages_offered()) GTEST_SKIP() << "no transparent huge pages here";
  struct Case {
    std::size_t length;
    int flags;
    bool marked;
  };
  const Case cases[] = {{std::size_t{32} << 20, MAP_PRIVATE | MAP_ANONYMOUS, true},
                        {std::size_t{32} << 20, MAP_SHARED | MAP_ANONYMOUS, false},
                        {std::size_t{1} << 20, MAP_PRIVATE | MAP_ANONYMOUS, false}};
  for (const Case& c : cases) {
    void* p = mmap(nullptr, c.length, PROT_READ | PROT_WRITE, c.flags, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    static_cast<char*>(p)[0] = 1;
    EXPECT_EQ(marked_for_huge_pages(p), c.marked) << c.length << " bytes, flags " << c.flags;
    munmap(p, c.length);
  }
}

TEST(AllocationFunctions, EveryFormGivesUsableAlignedStorage) {
  for (std::size_t n : kSizes) {
    void* plain = ::operator new(n);
    void* array = ::operator new[](n);
    void* quiet = ::operator new(n, std::nothrow);
    void* wide = ::operator new(n, std::align_val_t(64));
    void* page = ::operator new[](n, std::align_val_t(4096), std::nothrow);
    for (void* p : {plain, array, quiet, wide, page}) {
      ASSERT_NE(p, nullptr) << n;
      EXPECT_TRUE(aligned(p, __STDCPP_DEFAULT_NEW_ALIGNMENT__)) << n;
      std::memset(p, 0x3c, n);
    }
    EXPECT_TRUE(aligned(wide, 64)) << n;
    EXPECT_TRUE(aligned(page, 4096)) << n;
    ::operator delete(plain, n);
    ::operator delete[](array);
    ::operator delete(quiet, std::nothrow);
    ::operator delete(wide, std::align_val_t(64));
    ::operator delete[](page, std::align_val_t(4096), std::nothrow);
  }
}

TEST(AllocationFunctions, ContainersGrowThroughLargeBlocks) {
  std::vector<double> values;
  for (int i = 0; i < 1500000; ++i) values.push_back(i * 0.5);  // 12 MB after its last growth
  for (int i = 0; i < 1500000; i += 99991) EXPECT_EQ(values[static_cast<size_t>(i)], i * 0.5);

  std::vector<Line> lines(40000);  // 2.5 MB of over-aligned elements
  EXPECT_TRUE(aligned(lines.data(), 64));
  lines.back().v[7] = 1.0;

  auto text = std::make_unique<std::string>(3000000, 'x');
  EXPECT_EQ(text->back(), 'x');
}

TEST(AllocationFunctions, ExhaustionIsReportedTheStandardWay) {
  volatile std::size_t too_much = SIZE_MAX - 64;
  EXPECT_THROW(::operator delete(::operator new(too_much)), std::bad_alloc);
  EXPECT_EQ(::operator new(too_much, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](too_much, std::align_val_t(64), std::nothrow), nullptr);
}
