/*
 * Formats numbers into fixed-width fields and writes result files that are held back until the end
 * of the run. MatrixFile writes through a clib::ReplacedFile; its close hands that file to
 * hold_result, which keeps one per target name. publish_results then passes all held files to
 * clib::publish_all in one call, while discard_results drops them instead.
 */
#include "vantor/matrix_files.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "recio/format.h"
#include "recio/recio.h"
#include "vantor/report.h"
#include "vantor/result_units.h"

namespace vantor {

// Writes exactly w characters and no terminator, right-justified; a finite number that does not
// fit becomes w asterisks.
void fixed_field(char* out, double value, int w, int d) {
  if (!std::isfinite(value)) {
    const std::string s = recio::fmt_f(value, w, d);
    std::memcpy(out, s.data(), std::size_t(w));
    return;
  }
  char buf[400];
  char* body = buf + 1;  // room for a sign in front
  const auto r = std::to_chars(body, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, d);
  if (r.ec != std::errc()) {  // longer than the buffer: far too wide anyway
    std::memset(out, '*', std::size_t(w));
    return;
  }
  std::size_t len = std::size_t(r.ptr - body);
  // A value that rounds to zero loses its sign: -1e-12 with d = 9 has only zero digits and is
  // written 0.000000000.
  bool nonzero = false;
  for (const char* c = body; c < r.ptr; ++c)
    if (*c >= '1' && *c <= '9') {
      nonzero = true;
      break;
    }
  const bool minus = std::signbit(value) && nonzero;
  // The optional zero before the point goes only when the number needs it.
  if (d > 0 && len > 1 && body[0] == '0' && body[1] == '.' && len + (minus ? 1 : 0) > std::size_t(w)) {
    // With w = 11 and d = 9, -0.5 would need 12 columns as -0.500000000, so it is written
    // -.500000000.
    ++body;
    --len;
  }
  if (minus) {
    *--body = '-';
    ++len;
  }
  if (len > std::size_t(w)) {
    std::memset(out, '*', std::size_t(w));
    return;
  }
  std::memset(out, ' ', std::size_t(w) - len);
  std::memcpy(out + (std::size_t(w) - len), body, len);
}

void integer_field(char* out, long long value, int w) {
  // A long long takes at most 20 characters with its sign, so the conversion cannot run out of
  // room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  const std::size_t len = std::size_t(r.ptr - buf);
  if (len > std::size_t(w)) {
    std::memset(out, '*', std::size_t(w));
    return;
  }
  std::memset(out, ' ', std::size_t(w) - len);
  std::memcpy(out + (std::size_t(w) - len), buf, len);
}

void write_line_or_fail(int unit, const std::string& name, std::string_view text) {
  if (recio::try_write_record(unit, text) != recio::Iostat::Ok) fail_write_on(unit, name);
}

namespace {

// Completed results waiting for the end of the run, one per name.
std::vector<std::unique_ptr<clib::ReplacedFile>>& held() {
  static std::vector<std::unique_ptr<clib::ReplacedFile>> files;
  return files;
}

// An errno of 0 is reported as EIO, so the message does not describe a failure as success.
std::string cause(int err) { return std::strerror(err != 0 ? err : EIO); }

}  // namespace

MatrixFile::MatrixFile(std::string name) : file_(std::make_unique<clib::ReplacedFile>(std::move(name))) {
  if (!file_->open()) fail(" ERROR TRYING TO OPEN THE FILE " + file_->target() + ": " + cause(errno));
  std::setvbuf(file_->file(), nullptr, _IOFBF, 1 << 16);
}

void MatrixFile::fail_write(int err) {
  // The name is copied first because the message needs it after the discard; err arrives by value,
  // so discard cannot change it.
  const std::string name = file_->target();
  file_->discard();
  fail(" ERROR TRYING TO WRITE IN THE FILE " + name + ": " + cause(err));
}

// The unlocked calls skip the stream's own lock, so one MatrixFile must not be written from two
// threads at once.
void MatrixFile::line(std::string_view text) {
  std::FILE* f = file_->file();
  if (fwrite_unlocked(text.data(), 1, text.size(), f) != text.size() || fputc_unlocked('\n', f) == EOF)
    fail_write(errno);
}

void MatrixFile::values_f19_9(const double* v, std::size_t n) {
  char field[20];
  // Set once for all values: fixed_field fills only the 19 columns before it.
  field[19] = '\n';
  std::FILE* f = file_->file();
  for (std::size_t e = 0; e < n; ++e) {
    fixed_field(field, v[e], 19, 9);
    if (fwrite_unlocked(field, 1, sizeof field, f) != sizeof field) fail_write(errno);
  }
}

void MatrixFile::close() {
  // A failing close (the last buffered data not reaching the disk) is a
  // failed write as well.
  const std::string name = file_->target();
  if (!file_->close()) fail(" ERROR TRYING TO WRITE IN THE FILE " + name + ": " + cause(errno));
  // Ownership passes on and leaves file_ null, so no further line or close may be called on this
  // object.
  hold_result(std::move(file_));
}

void hold_result(std::unique_ptr<clib::ReplacedFile> file) {
  auto& files = held();
  for (auto& f : files)
    if (f->target() == file->target()) {
      f = std::move(file);  // the earlier one of this run is discarded
      return;
    }
  files.push_back(std::move(file));
}

void publish_results() {
  auto& files = held();
  std::vector<clib::ReplacedFile*> all;
  for (auto& f : files) all.push_back(f.get());
  const clib::ReplacedFile* failed = nullptr;
  if (!clib::publish_all(all, &failed)) {
    // Saved before the message is built, since that may change errno.
    const int err = errno;
    fail(" ERROR TRYING TO WRITE IN THE FILE " + failed->target() + ": " + cause(err));
  }
  files.clear();
}

void discard_results() {
  discard_result_units();
  held().clear();
}

}  // namespace vantor
