#include "vantor/matrix_files.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "recio/format.h"
#include "recio/recio.h"
#include "vantor/report.h"

namespace vantor {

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
  bool nonzero = false;
  for (const char* c = body; c < r.ptr; ++c)
    if (*c >= '1' && *c <= '9') {
      nonzero = true;
      break;
    }
  const bool minus = std::signbit(value) && nonzero;
  // The optional zero before the point goes only when the number needs it.
  if (d > 0 && len > 1 && body[0] == '0' && body[1] == '.' && len + (minus ? 1 : 0) > std::size_t(w)) {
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

void fail_file_write(int unit, const std::string& name) {
  recio::try_close(unit, recio::CloseStatus::Delete);
  fail(" ERROR TRYING TO WRITE IN THE FILE " + name);
}

void write_line_or_fail(int unit, const std::string& name, std::string_view text) {
  if (recio::try_write_record(unit, text) != recio::Iostat::Ok) fail_file_write(unit, name);
}

MatrixFile::MatrixFile(int unit, std::string name) : unit_(unit), name_(std::move(name)) {
  if (recio::try_open(unit_, name_, recio::OpenSpec::text(recio::OpenStatus::Replace)) != recio::Iostat::Ok)
    fail(" ERROR TRYING TO OPEN THE FILE " + name_);
}

void MatrixFile::line(std::string_view text) { write_line_or_fail(unit_, name_, text); }

void MatrixFile::values_f19_9(const double* v, std::size_t n) {
  char field[19];
  for (std::size_t e = 0; e < n; ++e) {
    fixed_field(field, v[e], 19, 9);
    write_line_or_fail(unit_, name_, std::string_view(field, sizeof field));
  }
}

void MatrixFile::close() {
  // A failing close (the last buffered data not reaching the disk) is a
  // failed write as well.
  if (recio::try_close(unit_, recio::CloseStatus::Keep) != recio::Iostat::Ok) {
    recio::try_close(unit_, recio::CloseStatus::Delete);
    std::remove(name_.c_str());
    fail(" ERROR TRYING TO WRITE IN THE FILE " + name_);
  }
}

}  // namespace vantor
