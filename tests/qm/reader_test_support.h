// Helpers of the reader tests: running a parse call with its printed lines
// captured, and a file that can be opened only once.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>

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

// A named pipe that serves its text to the first reader and is removed as
// soon as that reader has opened it. It lets a test reach a reader's second
// opening of a file and see it fail.

class VanishingFile {
 public:
  VanishingFile(const std::string& path, const std::string& text) : path_(path) {
    // The reader may close early (it stops at the line it looks for).
    std::signal(SIGPIPE, SIG_IGN);
    ::mkfifo(path.c_str(), 0600);
    writer_ = std::thread([path, text] {
      const int fd = ::open(path.c_str(), O_WRONLY);  // waits for the reader
      ::unlink(path.c_str());  // before any byte is written, so before the reader can finish
      if (fd < 0) return;
      std::size_t done = 0;
      while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
  ~VanishingFile() {
    // Nobody opened it: drain it ourselves so that the writer can finish.
    // The writer is then waiting in its open, which this open completes.
    struct stat st;
    const int fd = ::stat(path_.c_str(), &st) == 0 ? ::open(path_.c_str(), O_RDONLY) : -1;
    if (fd >= 0) {
      char buffer[4096];
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
      ::close(fd);
    }
    writer_.join();
  }
  VanishingFile(const VanishingFile&) = delete;
  VanishingFile& operator=(const VanishingFile&) = delete;

 private:
  std::string path_;
  std::thread writer_;
};

}  // namespace tavro_test
