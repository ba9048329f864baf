// A failure that ends the run: where it was detected, what to print after the
// error header, on which stream, and the exit status.
//
// Failures are thrown rather than ending the process on the spot, so that a
// batch worker thread can record one and let the main thread report it after
// the parallel loop has stopped.
#pragma once

#include <stdexcept>
#include <string>

namespace vv {

enum class Channel { kStdout, kStderr };

class RunFailure : public std::runtime_error {
 public:
  RunFailure(int line, std::string message, Channel channel = Channel::kStdout, int status = 1)
      : std::runtime_error(message),
        line_(line),
        message_(std::move(message)),
        channel_(channel),
        status_(status) {}

  int line() const { return line_; }
  const std::string& message() const { return message_; }
  Channel channel() const { return channel_; }
  int status() const { return status_; }

  // Whether the error header comes before the message. A failure whose
  // message is a complete line of its own (a reader's invalid number) goes
  // without it.
  bool has_header() const { return header_; }
  void drop_header() { header_ = false; }

  // A further line on standard output after the message, saying where the
  // failure happened (for example which batch entry).
  const std::string& context() const { return context_; }
  void set_context(std::string context) { context_ = std::move(context); }

 private:
  int line_;
  std::string message_;
  Channel channel_;
  int status_;
  bool header_ = true;
  std::string context_;
};

// Prints the error header of this program (with the failure's line) unless the
// failure goes without it, then the message on its channel and the context,
// if any; flushes both streams.
// Returns the exit status.
int report_failure(const RunFailure& failure);

}  // namespace vv
