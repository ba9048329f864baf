// One connection of the unit table: a file opened for sequential text,
// sequential unformatted or direct-access records. Internal to recio; the
// public operations are in recio/recio.h.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "recio/recio.h"

namespace recio::detail {

class Unit {
 public:
  // Opens the file; on failure returns nullptr with the reason in message.
  // A Fresh file is made by `create` when given (recio.h: try_open_fresh).
  static Unit* open(int number, const std::string& file, const OpenSpec& spec, std::string& message,
                    const std::function<int()>* create = nullptr);
  // A connection to a duplicate of `fd`, shown as `name`, that never
  // removes its file (recio.h: try_open_descriptor).
  static Unit* adopt(int number, int fd, const std::string& name, const OpenSpec& spec, std::string& message);
  // The process's standard output as a unit.
  static Unit* standard_output(int number);

  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::string& file() const { return file_; }
  const OpenSpec& spec() const { return spec_; }
  bool is_standard_output() const { return is_std_; }
  bool same_file(dev_t dev, ino_t ino) const { return has_id_ && dev == dev_ && ino == ino_; }
  UnitInfo info() const;

  // Sequential formatted.
  Iostat read_line(std::string& line, std::string& message);
  Iostat write_line(std::string_view text, std::string& message);
  // Sequential unformatted.
  Iostat read_unformatted(void* data, std::size_t nbytes, std::string& message);
  Iostat write_unformatted(const void* data, std::size_t nbytes, std::string& message);
  // Sequential, either form.
  Iostat backspace(std::string& message);
  Iostat rewind(std::string& message);
  long records() const { return static_cast<long>(starts_.size()); }
  // Direct access.
  Iostat read_direct(long rec, void* data, std::size_t nbytes, std::string& message);
  Iostat write_direct(long rec, const void* data, std::size_t nbytes, std::string& message);

  Iostat flush(std::string& message);
  // Flushes and closes; with remove, deletes the file afterwards.
  Iostat close(bool remove, std::string& message);

 private:
  Unit(int number, std::string file, const OpenSpec& spec);
  // The connection over an open descriptor, which it takes (closes on failure).
  static Unit* on_descriptor(int number, const std::string& file, const OpenSpec& spec, int fd, bool read_only,
                             bool write_only, std::string& message);

  bool check_sequential(Form form, bool writing, std::string& message) const;
  bool seek(off_t pos, std::string& message);
  bool prepare_write(std::string& message);
  bool put(const void* data, std::size_t n, std::string& message);

  // Direct-access cache: one window of whole records, for small records.
  bool cached() const { return window_records_ > 0; }
  bool load_window(off_t start, std::string& message);
  bool flush_window(std::string& message);
  bool direct_check(long rec, std::size_t nbytes, bool writing, std::string& message) const;

  int number_;
  std::string file_;
  OpenSpec spec_;
  bool is_std_ = false;
  bool readable_ = false;
  bool writable_ = false;
  bool has_id_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  bool regular_ = false;
  bool owner_keeps_file_ = false;  // adopted: the file is its owner's to remove

  // Sequential connections.
  std::FILE* fp_ = nullptr;
  off_t pos_ = 0;             // start of the next record
  std::vector<off_t> starts_;  // starts of the records passed, for backspace
  bool at_eof_ = false;       // the last read met the end of the file
  bool writing_ = false;      // the stream is in its write phase
  bool cut_ = false;          // the file was cut at pos_ for this write phase
  char* line_buf_ = nullptr;
  std::size_t line_cap_ = 0;

  // Direct-access connections.
  int fd_ = -1;
  off_t size_ = 0;       // logical file size, counting cached writes
  off_t disk_size_ = 0;  // what the file holds on disk
  long window_records_ = 0;
  std::vector<char> window_;
  off_t window_start_ = -1;
  std::size_t dirty_lo_ = 0, dirty_hi_ = 0;  // dirty byte range in the window
};

}  // namespace recio::detail
