// What the Vantor targets share: the program's steps run in the private
// directory (its files have fixed names there), with its stops thrown so
// that a refusal ends the input, not the process, and its messages kept
// off standard error (the fuzzer and the sanitizers report there).
#pragma once

#include <cstdio>

#include "fuzz_support.h"
#include "recio/recio.h"

namespace tavro_fuzz {

inline void vantor_setup() {
  quiet();
  work_in_private_dir();
  recio::throw_on_stop(true);
  // The program writes its one-line messages through the stdio stream;
  // the fuzzer, the sanitizers and `finding` write to descriptor 2 itself.
  if (std::FILE* null = std::fopen("/dev/null", "w")) stderr = null;
}

// Runs steps of the program: true when they returned, false when the run
// stopped as the program stops on a refusal (its own failure, status 1, or
// the I/O layer's error stop, status 2). Every unit is closed after a stop.
template <class Steps>
bool vantor_steps(Steps steps) {
  try {
    steps();
    return true;
  } catch (const recio::Stopped& s) {
    if (s.status != 1 && s.status != recio::kErrorStopStatus)
      finding("a stop with status " + std::to_string(s.status));
    recio::close_all();
    return false;
  }
}

}  // namespace tavro_fuzz
