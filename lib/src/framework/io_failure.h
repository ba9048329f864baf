// I/O failure whose text is exactly the message given. std::ios_base::failure
// of this standard library appends ": iostream error" to what(); the messages
// of the XML readers are shown to users and matched by scripts, so they must
// come out unchanged.
#pragma once

#include <ios>
#include <stdexcept>
#include <string>

class IOFailure : public std::ios_base::failure {
 public:
  explicit IOFailure(const std::string& message)
      : std::ios_base::failure(message), _message(message) {}

  const char* what() const noexcept override { return _message.what(); }

 private:
  std::runtime_error _message;  // copies without throwing, unlike std::string
};
