// How every reader speaks: progress lines under a policy stated once per
// reader, and faults in one form that names the file (and the line) that
// holds them. The texts are the readers' own; only the way out is shared.
#pragma once

#include <string>
#include <utility>

namespace qm::detail {

// Whether a reader's progress lines follow the program's verbose switch.
// The Gaussian reader's do; the ORCA and Q-Chem readers write theirs
// whatever the switch says, each line flushed, as their users know them.
enum class Progress { kWhenVerbose, kAlways };

class Voice {
 public:
  Voice(std::string file, Progress policy, bool verbose)
      : file_(std::move(file)), policy_(policy), verbose_(verbose) {}
  // A voice that names no file: the record's own warnings.
  explicit Voice(Progress policy, bool verbose = false) : Voice(std::string(), policy, verbose) {}

  const std::string& file() const { return file_; }
  // Whether progress lines are written at all.
  bool speaks() const { return policy_ == Progress::kAlways || verbose_; }

  // A progress line on standard output when the policy lets it: flushed
  // under kAlways, left in the stream's buffer under kWhenVerbose.
  void progress(const std::string& text) const;
  // A progress line flushed whatever the policy (the opening and closing
  // lines of a parse, which a user watching a long run waits for).
  void progress_flushed(const std::string& text) const;

  // "ERROR: <file>, line <n>: <what>" on standard output, flushed.
  void report_at(int line, const std::string& what) const;
  // "ERROR: <file>: <what>" on standard output, flushed.
  void report_file(const std::string& what) const;
  // A fault (or a warning) in the words the reader's users know, as it
  // stands, whatever the policy: on standard output, or standard error
  // (the open failures of orbital and checkpoint files), flushed.
  void fault(const std::string& text) const;
  void fault_on_stderr(const std::string& text) const;

 private:
  std::string file_;
  Progress policy_;
  bool verbose_;
};

// Thrown out of a reader's scan once its fault has been reported through
// the voice: the parse operation catches it and answers false. It never
// leaves the reader.
struct ReportedFault {};

}  // namespace qm::detail
