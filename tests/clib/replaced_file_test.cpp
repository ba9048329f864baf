#include "clib/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::read_file;
using tavro_test::write_file;

namespace {

// Every entry of the folder, the temporary ones (".name.XXXXXX") included.
int entries_in(const std::string& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) n += entry.path().empty() ? 0 : 1;
  return n;
}

TEST(ReplacedFile, TheTargetChangesOnlyWhenTheNewContentIsComplete) {
  tavro_test::TempDir tmp;
  const std::string target = tmp.file("VH.dat");
  write_file(target, "earlier\n");
  {
    clib::ReplacedFile out(target);
    ASSERT_TRUE(out.open());
    std::fputs("half", out.file());
    EXPECT_EQ(read_file(target), "earlier\n");
    // Dropped without a commit: the run failed.
  }
  EXPECT_EQ(read_file(target), "earlier\n");
  EXPECT_EQ(entries_in(tmp.path()), 1);

  clib::ReplacedFile out(target);
  ASSERT_TRUE(out.open());
  std::fputs("new\n", out.file());
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(target), "new\n");
  EXPECT_EQ(entries_in(tmp.path()), 1);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST(ReplacedFile, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  tavro_test::TempDir tmp;
  const std::string victim = tmp.file("victim");
  write_file(victim, "keep\n");
  ASSERT_EQ(::symlink(victim.c_str(), tmp.file("VL.dat").c_str()), 0);
  clib::ReplacedFile out(tmp.file("VL.dat"));
  ASSERT_TRUE(out.open());
  std::fputs("result\n", out.file());
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(victim), "keep\n");
  EXPECT_EQ(read_file(tmp.file("VL.dat")), "result\n");
}

TEST(ReplacedFile, BothOrNeither) {
  tavro_test::TempDir tmp;
  write_file(tmp.file("a"), "old a\n");
  write_file(tmp.file("b"), "old b\n");
  {
    clib::ReplacedFile a(tmp.file("a")), b(tmp.file("b"));
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    std::fputs("new a\n", a.file());
    std::fputs("new b\n", b.file());
    b.discard();  // the second could not be completed
    EXPECT_FALSE(clib::commit_both(a, b));
  }
  EXPECT_EQ(read_file(tmp.file("a")), "old a\n");
  EXPECT_EQ(read_file(tmp.file("b")), "old b\n");
  EXPECT_EQ(entries_in(tmp.path()), 2);

  clib::ReplacedFile a(tmp.file("a")), b(tmp.file("b"));
  ASSERT_TRUE(a.open());
  ASSERT_TRUE(b.open());
  std::fputs("new a\n", a.file());
  std::fputs("new b\n", b.file());
  ASSERT_TRUE(clib::commit_both(a, b));
  EXPECT_EQ(read_file(tmp.file("a")), "new a\n");
  EXPECT_EQ(read_file(tmp.file("b")), "new b\n");
}

TEST(ReplacedFile, WhatAPlainCreateWouldRefuseIsRefusedAtOpen) {
  tavro_test::TempDir tmp;
  ASSERT_EQ(::mkdir(tmp.file("VH.dat").c_str(), 0755), 0);
  for (const std::string& target : {std::string("/nonexistent-folder/VH.dat"), tmp.file("VH.dat")}) {
    clib::ReplacedFile out(target);
    EXPECT_FALSE(out.open()) << target;
    EXPECT_FALSE(out.commit()) << target;
  }
  EXPECT_EQ(entries_in(tmp.path()), 1);
}

}  // namespace
