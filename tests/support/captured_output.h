// Running a call (a parse, typically) with what it prints captured, inside
// the test process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tavro_test {

struct Captured {
  bool result = false;
  std::string out;
  std::string err;
};

// Runs `call` with standard output and error captured.
inline Captured capture(const std::function<bool()>& call) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Captured c;
  c.result = call();
  c.out = testing::internal::GetCapturedStdout();
  c.err = testing::internal::GetCapturedStderr();
  return c;
}

}  // namespace tavro_test
