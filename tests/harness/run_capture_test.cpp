/*
 * Checks that run_in_child and run_program hand back a child's exit status and the text it wrote,
 * so other tests can assert on code that exits or prints.
 */
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::run_in_child;
using tavro_test::run_program;

TEST(RunCapture, CapturesBothStreamsAndExitStatus) {
  auto r = run_in_child([] {
    std::cout << "to out\n";
    std::fprintf(stderr, "to err\n");
    std::exit(3);
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "to out\n");
  EXPECT_EQ(r.err, "to err\n");
}

TEST(RunCapture, ReturningNormallyIsStatusZeroAndFlushes) {
  // There is no newline and no explicit flush, so the text can still sit in the stdio buffer when
  // the lambda returns.
  auto r = run_in_child([] { std::printf("unflushed"); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "unflushed");
}

TEST(RunCapture, RunsProgramInDirectoryWithInput) {
  tavro_test::TempDir dir;
  auto r = run_program("/bin/sh", {"-c", "pwd; cat; exit 7"}, dir.path(), "fed\n");
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.out.find(dir.path()), std::string::npos);
  EXPECT_NE(r.out.find("fed"), std::string::npos);
}
