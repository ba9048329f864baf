/*
 * Runs error_exit in a child process, since it ends its caller, and checks the exit status and the
 * exact text.
 */
#include "clib/error_exit.h"

#include <gtest/gtest.h>

#include "run_capture.h"

TEST(ErrorExit, PrintsHeaderThenMessageAndExitsWithStatus) {
  auto r = tavro_test::run_in_child(
      [] { clib::error_exit(255, clib::kTransportDomain, "tvutil", 42, "Failed to create file %s\n", "x.dat"); });
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "\nERROR  transport : tvutil : line 42 : \nFailed to create file x.dat\n");
}
