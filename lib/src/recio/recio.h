// recio: record-oriented file input and output in the manner of a Fortran
// runtime, for the routine-style code of the system.
//
// Units. A unit is an integer that names a connection to a file. Units are
// process-wide (one table for the whole program) and not thread-safe: use
// them from one thread. Free-format reads from a text and the field
// functions of recio/format.h touch no unit and may run in any thread. Unit 6 (`kStandardOutput`) starts connected to the
// process's standard output; opening unit 6 on a file sends what is written
// to "the standard output unit" to that file instead. A unit that is written
// (or read) before it was opened is connected to its default file
// "fort.<unit>" in the working directory. Numbers handed out by `new_unit`
// are negative and never clash with numbers that callers choose. Units still
// open when the process ends through exit() or a return from main are
// flushed and their files kept (what _exit() ends is not flushed).
//
// Kinds of connection (`OpenSpec`):
//   - sequential formatted (text): a record is one line. Reads strip the
//     line terminator and one trailing carriage return; the last line counts
//     as a record even without a terminator. A write makes its record the
//     last of the file: writing after a rewind, a backspace or some reads
//     cuts off everything behind the current position.
//   - sequential unformatted: records framed by their byte length as a
//     4-byte little-endian integer before and after the payload.
//   - direct access: unformatted records of a fixed length in bytes,
//     numbered from 1. A write shorter than the record leaves the rest of a
//     new record zero; a write or read longer than the record fails.
//
// Failures. Every operation exists in two forms. `try_...` returns an
// `Iostat` (Ok, End for the end of the file, Error for everything else) and
// leaves the text of the failure in `last_error()`; the caller decides. The
// plain form returns only on success: on failure it performs the error stop,
// which writes one line naming the unit and file to standard error, e.g.
//   recio: unit 1 (file 'vantor.inp'), record 7: end of file
// and ends the process with exit status 2 after flushing every unit.
//
// Free-format (list-directed) reads. A read starts with the next record and
// fills its items in order. Values are separated by blanks, tabs, a comma
// (with optional blanks around it) or the end of a record; a read goes on
// into the next records until all items have values, and the rest of its
// last record is passed over. Two commas in a row give a null value (the
// item keeps its value), a slash ends the read (the remaining items keep
// their values), and r*v stands for r copies of v (r* for r null values).
//   - integer item: optional sign and digits only ("3." or "3e0" fail);
//   - real item: optional sign, digits with an optional decimal point, and
//     an optional exponent introduced by E, D or Q (either case) or by its
//     sign alone ("1.5D-3", "2.0+3"); "inf" and "nan" are refused, and so is
//     a value beyond the range of a double;
//   - text item: the next word (up to a blank, tab, comma or slash), or a
//     text in quotes ' or " (doubled quote for a quote inside); it is
//     assigned to the item's buffer, whose size is its fixed length (cut or
//     padded with blanks).
// A free-format read of no items passes over one record.
//
// Writes. `write_record` writes a text as one record; fixed-width fields
// are built with recio/format.h. `write_free` writes a free-format record:
// one blank, then the text. Fixed-width input fields of formatted records
// are converted with recio/numbers.h.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recio {

inline constexpr int kStandardOutput = 6;

// The record length that sequential formatted connections report: records
// (lines) of any length are read and written in full.
inline constexpr int kSequentialRecordLength = 1073741824;

enum class Iostat { Ok = 0, End = -1, Error = 1 };

enum class OpenStatus {
  Old,      // the file must exist
  New,      // the file must not exist; it is created
  Unknown,  // an existing file is used, a missing one is created empty
  Replace,  // a new empty file replaces any file of that name
  // Read only, and only a regular file (links to one followed): a FIFO, a
  // device, a socket or a directory is refused without being read, so that
  // an input can neither block the open nor be read without bound.
  Input,
  // A file created new for this connection, never written through a link:
  // a regular file of that name (a stale one) is removed first; a symbolic
  // link, FIFO, device, socket or directory in its place is refused and left
  // as it is.
  Fresh,
};
enum class Access { Sequential, Direct };
enum class Form { Formatted, Unformatted };
enum class CloseStatus { Keep, Delete };

struct OpenSpec {
  OpenStatus status = OpenStatus::Unknown;
  Access access = Access::Sequential;
  Form form = Form::Formatted;
  int recl = 0;  // record length in bytes; direct access only

  static OpenSpec text(OpenStatus s = OpenStatus::Unknown) { return {s, Access::Sequential, Form::Formatted, 0}; }
  static OpenSpec binary(OpenStatus s = OpenStatus::Unknown) { return {s, Access::Sequential, Form::Unformatted, 0}; }
  static OpenSpec direct(int recl, OpenStatus s = OpenStatus::Unknown) { return {s, Access::Direct, Form::Unformatted, recl}; }
};

struct UnitInfo {
  int unit = 0;
  std::string file;        // as given to open; "" for the standard output
  Access access = Access::Sequential;
  Form form = Form::Formatted;
  int recl = 0;            // direct: the record length; sequential: kSequentialRecordLength
  bool readable = false;
  bool writable = false;
  long records = 0;        // sequential: records between the start and the current position
};

struct FileInfo {
  bool exists = false;
  bool opened = false;  // connected to a unit of this process
  int unit = 0;         // that unit when opened
};

// One item of a free-format read: a reference to an int, a double or a text
// buffer, or to an array of them (every element is one value).
class Item {
 public:
  enum class Kind { Integer, Real, Text };

  Item(int& v) : kind_(Kind::Integer), ptr_(&v), count_(1) {}
  Item(double& v) : kind_(Kind::Real), ptr_(&v), count_(1) {}
  Item(std::string& buffer) : kind_(Kind::Text), ptr_(&buffer), count_(1) {}
  Item(std::vector<int>& v) : kind_(Kind::Integer), ptr_(v.data()), count_(v.size()) {}
  Item(std::vector<double>& v) : kind_(Kind::Real), ptr_(v.data()), count_(v.size()) {}
  Item(std::vector<std::string>& v) : kind_(Kind::Text), ptr_(v.data()), count_(v.size()) {}
  static Item integers(int* p, std::size_t n) { return Item(Kind::Integer, p, n); }
  static Item reals(double* p, std::size_t n) { return Item(Kind::Real, p, n); }

  Kind kind() const { return kind_; }
  std::size_t count() const { return count_; }
  int& integer(std::size_t k) const { return static_cast<int*>(ptr_)[k]; }
  double& real(std::size_t k) const { return static_cast<double*>(ptr_)[k]; }
  std::string& text(std::size_t k) const { return static_cast<std::string*>(ptr_)[k]; }

 private:
  Item(Kind kind, void* ptr, std::size_t n) : kind_(kind), ptr_(ptr), count_(n) {}
  Kind kind_;
  void* ptr_;
  std::size_t count_;
};

using Items = std::initializer_list<Item>;

// --- Connections ---------------------------------------------------------

Iostat try_open(int unit, const std::string& file, const OpenSpec& spec = {});
// As try_open with OpenStatus::Fresh (the status of `spec` is not used),
// the new file being made by `create`: it opens `file` as O_RDWR | O_CREAT
// | O_EXCL | O_NOFOLLOW does and returns the descriptor, which the unit
// takes over, or -1 with errno set. For a caller that must know of the file
// from the moment it exists (to remove it however the process ends).
Iostat try_open_fresh(int unit, const std::string& file, const OpenSpec& spec, const std::function<int()>& create);
void open(int unit, const std::string& file, const OpenSpec& spec = {});
// Opens the file on a unit that the layer chooses and returns that unit.
int open_new_unit(const std::string& file, const OpenSpec& spec = {});
// A unit number that is not connected, chosen by the layer (negative).
int new_unit();

// Connects a unit to a duplicate of the open descriptor `fd`, of a file the
// caller made and owns (a result written beside its final name, say): the
// caller keeps `fd`, and `name` stands for the file in every message and
// inquiry, so that a failure names the file the user knows. Closing the
// unit flushes and closes only its duplicate and never removes the file
// (CloseStatus::Delete closes as Keep does); the owner syncs, renames or
// removes it. The unit stands at the start of the file, as after an open;
// the open status of `spec` is not used, and a write-only descriptor gives
// a unit that cannot be read.
Iostat try_open_descriptor(int unit, int fd, const std::string& name, const OpenSpec& spec = {});

// Closing a unit that is not connected does nothing.
Iostat try_close(int unit, CloseStatus status = CloseStatus::Keep);
void close(int unit, CloseStatus status = CloseStatus::Keep);
void close_all(CloseStatus status = CloseStatus::Keep);

bool is_connected(int unit);
std::optional<UnitInfo> inquire(int unit);
FileInfo inquire_file(const std::string& file);

// --- Sequential records --------------------------------------------------

// The next record into a fixed-length buffer: cut at buffer.size() or
// padded with blanks.
Iostat try_read_record(int unit, std::string& buffer);
void read_record(int unit, std::string& buffer);
// The next record whole (no padding, no cut).
Iostat try_read_line(int unit, std::string& line);
void read_line(int unit, std::string& line);

Iostat try_write_record(int unit, std::string_view text);
void write_record(int unit, std::string_view text);
// One blank, then the text.
void write_free(int unit, std::string_view text);

Iostat try_read_free(int unit, Items items);
void read_free(int unit, Items items);
// The same over records of a fixed length: every record is cut after
// `columns` characters before its values are read (what lies beyond is
// never data).
Iostat try_read_free(int unit, Items items, std::size_t columns);
// Free-format read from a text taken as one record (an internal file).
Iostat try_read_free(std::string_view text, Items items);
void read_free(std::string_view text, Items items);

Iostat try_backspace(int unit);
void backspace(int unit);
Iostat try_rewind(int unit);
void rewind(int unit);
// Records between the start of the file and the current position.
long records_passed(int unit);

// Sequential unformatted: a whole record, or its first nbytes (a shorter
// record is an error).
Iostat try_write_unformatted(int unit, const void* data, std::size_t nbytes);
void write_unformatted(int unit, const void* data, std::size_t nbytes);
Iostat try_read_unformatted(int unit, void* data, std::size_t nbytes);
void read_unformatted(int unit, void* data, std::size_t nbytes);

// --- Direct access -------------------------------------------------------

Iostat try_write_direct(int unit, long rec, const void* data, std::size_t nbytes);
void write_direct(int unit, long rec, const void* data, std::size_t nbytes);
Iostat try_read_direct(int unit, long rec, void* data, std::size_t nbytes);
void read_direct(int unit, long rec, void* data, std::size_t nbytes);

// --- Flushing, stops and failures ----------------------------------------

void flush(int unit);
void flush_all();
// What reached the unit, on its file; a unit not connected counts as done.
Iostat try_flush(int unit);

// The text of the last failure of a try_ operation.
const std::string& last_error();
// The same without the unit and file (or the text read) in front: what went
// wrong, for a caller that names the file in its own words.
const std::string& last_reason();

// Flushes every unit and ends the process with the given status (a program's
// own orderly stop; files stay as they are). A unit that cannot take its
// last bytes changes neither the status nor the program's message: the
// program chose both, and it has nowhere better to say so.
[[noreturn]] void stop(int status);

// The layer's error stop: one line "recio: unit <n> (file '<name>'): <what>"
// (or "recio: file '<name>': <what>") on standard error, exit status 2.
[[noreturn]] void error_stop(int unit, std::string_view what);
[[noreturn]] void error_stop_file(std::string_view file, std::string_view what);
// The error stop with the text of the last failure of a try_ operation,
// which names unit and file already (what the plain form would have done).
[[noreturn]] void error_stop_last();

inline constexpr int kErrorStopStatus = 2;

// What `stop` and the error stop throw, in place of ending the process,
// once `throw_on_stop(true)` was called: a fuzz target or a test that runs
// a program's steps in its own process catches it and goes on, and a
// program that gives every stop one edge (vantor_twostate's exit status)
// catches it there. The units are flushed and the error stop's line is
// written first, as before an exit; the units stay connected (the catcher
// closes them). For every other program a stop ends the process.
struct Stopped {
  int status;
};
void throw_on_stop(bool on);

}  // namespace recio
