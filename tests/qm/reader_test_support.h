// Helpers of the reader tests: running a parse call with its printed lines
// captured.
#pragma once

#include <sys/stat.h>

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
