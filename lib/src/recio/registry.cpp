// The process-wide unit table and the public operations of recio.h.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "recio/list_read.h"
#include "recio/recio.h"
#include "recio/unit.h"

namespace recio {
namespace {

using detail::Unit;

struct Registry {
  std::unordered_map<int, std::unique_ptr<Unit>> units;

  // Puts the standard output in the table before the first lookup can run, so that unit needs no
  // open. The map owns its units, and erasing an entry closes the unit through its destructor.
  Registry() { units.emplace(kStandardOutput, std::unique_ptr<Unit>(Unit::standard_output(kStandardOutput))); }
  // Files still open at the end of the process are flushed and kept.
  ~Registry() { units.clear(); }
};

// Built on first use, so static objects elsewhere may call the library during their own start-up.
// As a local static it is destroyed at normal process exit, which is when units still open get
// closed.
Registry& registry() {
  static Registry r;
  return r;
}

// Per thread, so that reads from texts can run in any thread.
std::string& error_text() {
  thread_local std::string text;
  return text;
}

// Gives a borrowed pointer, valid until the unit is closed or replaced; null means the number is
// not connected.
Unit* find(int unit) {
  auto& units = registry().units;
  auto it = units.find(unit);
  return it == units.end() ? nullptr : it->second.get();
}

// The opening words of an error text: unit 7 on a.dat gives "unit 7 (file 'a.dat')", and with an
// empty file name just "unit 7".
std::string describe(int unit, const std::string& file, bool is_std) {
  std::string d = "unit " + std::to_string(unit);
  if (is_std) return d + " (standard output)";
  if (!file.empty()) d += " (file '" + file + "')";
  return d;
}

std::string describe(const Unit& u) { return describe(u.number(), u.file(), u.is_standard_output()); }

// The bare reason of the last failure without its place, kept next to error_text() and, like it,
// separate for each thread.
std::string& error_reason() {
  thread_local std::string text;
  return text;
}

// A failure: where (unit and file, or the text read) and what went wrong.
Iostat fail(const std::string& where, std::string reason, Iostat status = Iostat::Error) {
  // The full text is built first because the next line moves reason away. where arrives as a
  // finished string, so it may describe a unit that is about to go.
  error_text() = where + ": " + reason;
  error_reason() = std::move(reason);
  return status;
}

// A failure of a record operation, placed by record number.
Iostat fail_at(const Unit& u, Iostat status, const std::string& message) {
  // At the end of a file the message from the unit is dropped for one with a position. After three
  // records the text reads "end of file after record 3", and in an empty file "end of file at its
  // start".
  if (status == Iostat::End) {
    const long n = u.records();
    return fail(describe(u),
                "end of file " + (n == 0 ? std::string("at its start") : "after record " + std::to_string(n)),
                Iostat::End);
  }
  // Direct access is left out here because its records are reached by number, so a count of
  // records passed would not place the failure.
  if (u.spec().access == Access::Sequential && u.records() > 0)
    return fail(describe(u) + ", record " + std::to_string(u.records()), message);
  return fail(describe(u), message);
}

bool stops_throw = false;

// The single way out for all stops. std::exit runs static destructors and so closes the units; the
// thrown Stopped leaves them connected, and a catcher can go on using the table.
[[noreturn]] void end_process(int status) {
  if (stops_throw) throw Stopped{status};
  std::exit(status);
}

// Every unit flushed as far as it goes: a stop has its status already.
void flush_what_can_be() {
  for (auto& entry : registry().units) {
    // Errors go into a throwaway string and not through fail(), because die() may be holding a
    // reference to error_text() while this loop runs.
    std::string ignored;
    entry.second->flush(ignored);
  }
}

// Pending output goes out before the error line, so on a shared terminal the line follows what the
// program had already written. text may be error_text() itself, hence the address comparison
// below.
[[noreturn]] void die(const std::string& text) {
  flush_what_can_be();
  std::fflush(stdout);
  // A catcher of the thrown stop (or an exit handler) finds the line as the
  // text of the last failure, whichever operation stopped.
  if (&text != &error_text()) error_text() = text;
  std::fprintf(stderr, "recio: %s\n", text.c_str());
  std::fflush(stderr);
  end_process(kErrorStopStatus);
}

// Turns a try_ operation into its stopping twin. It relies on the failing operation having filled
// error_text() in this same thread.
void or_stop(Iostat st) {
  if (st != Iostat::Ok) die(error_text());
}

// A file connected to another unit than `unit`, by identity.
Iostat refuse_if_connected_elsewhere(int unit, const std::string& file, const struct stat& st) {
  // The unit itself is skipped: meeting its own file again is a reopen, which open_unit judges
  // separately.
  for (auto& [n, u] : registry().units) {
    if (n != unit && u->same_file(st.st_dev, st.st_ino))
      return fail(describe(unit, file, false), "file already connected to unit " + std::to_string(n));
  }
  return Iostat::Ok;
}

Iostat open_unit(int unit, const std::string& file, const OpenSpec& spec,
                 const std::function<int()>* create = nullptr) {
  struct stat st;
  // st is filled only when the file is there, so each use of it below depends on exists. A file
  // that is yet to be created has no identity to compare.
  const bool exists = !file.empty() && ::stat(file.c_str(), &st) == 0;
  Unit* current = find(unit);
  if (exists) {
    if (Iostat s = refuse_if_connected_elsewhere(unit, file, st); s != Iostat::Ok) return s;
    if (current && current->same_file(st.st_dev, st.st_ino)) {
      const OpenSpec& c = current->spec();
      // A reopen with equal access, form and record length changes nothing: the position stays and
      // the open status is not compared. Different properties are refused, and the old connection
      // lives on.
      if (c.access == spec.access && c.form == spec.form && c.recl == spec.recl) return Iostat::Ok;
      return fail(describe(*current), "already connected with other properties");
    }
  }
  // The old connection ends before the new file is opened. If that open then fails, the unit is
  // left unconnected and does not fall back to its former file.
  if (current) {
    if (Iostat s = try_close(unit); s != Iostat::Ok) return s;
  }
  std::string message;
  Unit* u = Unit::open(unit, file, spec, message, create);
  if (!u) return fail(describe(unit, file, false), message);
  // The raw pointer gets its owner here. The slot is free by now, as a former unit was erased by
  // try_close.
  registry().units[unit] = std::unique_ptr<Unit>(u);
  return Iostat::Ok;
}

// The connection of a unit for a sequential operation; a unit that was never
// opened gets its default file.
Unit* sequential_unit(int unit, bool writing, Form form) {
  if (Unit* u = find(unit)) return u;
  // Negative numbers have no default file; they come from new_unit() and exist only through an
  // explicit open.
  if (unit < 0) {
    fail(describe(unit, "", false), "not connected");
    return nullptr;
  }
  // Unit 12 gets "fort.12". A write may create it, whereas a read asks for an existing file, so
  // that reading from a wrong number fails and leaves no empty file behind.
  const std::string name = "fort." + std::to_string(unit);
  const OpenStatus status = writing ? OpenStatus::Unknown : OpenStatus::Old;
  const OpenSpec spec = form == Form::Formatted ? OpenSpec::text(status) : OpenSpec::binary(status);
  if (open_unit(unit, name, spec) != Iostat::Ok) return nullptr;
  return find(unit);
}

// There is no default file here, since a direct connection cannot be opened without a record
// length and none is known at this point.
Unit* direct_unit(int unit) {
  if (Unit* u = find(unit)) return u;
  fail(describe(unit, "", false), "not connected");
  return nullptr;
}

// Feeds the list reader from a unit, one line for each call. The view it hands out points into
// line_ and holds only until the next call.
class UnitSource : public detail::RecordSource {
 public:
  UnitSource(Unit& u, std::size_t limit) : unit_(u), limit_(limit) {}
  Iostat next(std::string_view& record, std::string& message) override {
    const Iostat st = unit_.read_line(line_, message);
    record = line_;
    // Characters past the limit are invisible to the reader: with a limit of 72, an 80-character
    // line yields its first 72. A limit of npos cuts nothing.
    if (record.size() > limit_) record = record.substr(0, limit_);
    return st;
  }

 private:
  Unit& unit_;
  std::size_t limit_;
  std::string line_;
};

// Presents a text as a file of exactly one record, so a list that wants more items than the text
// holds meets the end. The text is viewed, not copied, and must outlive the source.
class TextSource : public detail::RecordSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  Iostat next(std::string_view& record, std::string& message) override {
    if (used_) {
      message = "end of the text";
      return Iostat::End;
    }
    used_ = true;
    record = text_;
    return Iostat::Ok;
  }

 private:
  std::string_view text_;
  bool used_ = false;
};

// Backspace or rewind; a unit that is not connected stays as it is.
Iostat reposition(int unit, Iostat (Unit::*op)(std::string&)) {
  // Looks the unit up without sequential_unit, so positioning an unopened number does not create
  // or open a default file.
  Unit* u = find(unit);
  if (!u) return Iostat::Ok;
  std::string message;
  return (u->*op)(message) == Iostat::Ok ? Iostat::Ok : fail(describe(*u), message);
}

}  // namespace

// --- connections ---------------------------------------------------------

Iostat try_open(int unit, const std::string& file, const OpenSpec& spec) { return open_unit(unit, file, spec); }

Iostat try_open_fresh(int unit, const std::string& file, const OpenSpec& spec, const std::function<int()>& create) {
  // Works on a copy so that the caller's spec keeps its own status. create is passed by address
  // and is used only during this call.
  OpenSpec fresh = spec;
  fresh.status = OpenStatus::Fresh;
  return open_unit(unit, file, fresh, &create);
}

void open(int unit, const std::string& file, const OpenSpec& spec) { or_stop(try_open(unit, file, spec)); }

Iostat try_open_descriptor(int unit, int fd, const std::string& name, const OpenSpec& spec) {
  struct stat st;
  // The identity from fstat lets the check below work on the descriptor itself; name serves for
  // messages and inquiries and need not lead to the same file.
  if (fd < 0 || ::fstat(fd, &st) != 0) return fail(describe(unit, name, false), "no open descriptor given");
  if (Iostat s = refuse_if_connected_elsewhere(unit, name, st); s != Iostat::Ok) return s;
  if (Iostat s = try_close(unit); s != Iostat::Ok) return s;
  std::string message;
  // adopt works on a duplicate, so fd remains the caller's to close, on success as well as on
  // failure.
  Unit* u = Unit::adopt(unit, fd, name, spec, message);
  if (!u) return fail(describe(unit, name, false), message);
  registry().units[unit] = std::unique_ptr<Unit>(u);
  return Iostat::Ok;
}

// Counts down from -10 to the first free number: with -10 and -11 in use it gives -12. The number
// is not reserved, so a second call before the open returns the same one.
int new_unit() {
  int n = -10;
  while (find(n)) --n;
  return n;
}

int open_new_unit(const std::string& file, const OpenSpec& spec) {
  const int n = new_unit();
  open(n, file, spec);
  return n;
}

Iostat try_close(int unit, CloseStatus status) {
  auto& units = registry().units;
  auto it = units.find(unit);
  if (it == units.end()) return Iostat::Ok;
  // The unit leaves the table before it is closed, so even a failed close frees the number. u
  // keeps the object alive for the error text and destroys it on return.
  std::unique_ptr<Unit> u = std::move(it->second);
  units.erase(it);
  std::string message;
  if (u->close(status == CloseStatus::Delete, message) != Iostat::Ok)
    return fail(describe(*u), message);
  return Iostat::Ok;
}

void close(int unit, CloseStatus status) { or_stop(try_close(unit, status)); }

void close_all(CloseStatus status) {
  // The numbers are copied first because close() erases entries from the map that would otherwise
  // be under iteration.
  std::vector<int> numbers;
  for (auto& entry : registry().units) numbers.push_back(entry.first);
  for (int n : numbers) close(n, status);
}

bool is_connected(int unit) { return find(unit) != nullptr; }

std::optional<UnitInfo> inquire(int unit) {
  if (Unit* u = find(unit)) return u->info();
  return std::nullopt;
}

FileInfo inquire_file(const std::string& file) {
  FileInfo info;
  struct stat st;
  info.exists = ::stat(file.c_str(), &st) == 0;
  for (auto& [n, u] : registry().units) {
    if (u->is_standard_output()) continue;
    // An existing file is matched by identity, so another path to it is found too. A missing one
    // can only be matched by the name given at open, as with a file removed while connected.
    if ((info.exists && u->same_file(st.st_dev, st.st_ino)) || (!info.exists && u->file() == file)) {
      info.opened = true;
      info.unit = n;
      break;
    }
  }
  return info;
}

// --- sequential records --------------------------------------------------

Iostat try_read_line(int unit, std::string& line) {
  Unit* u = sequential_unit(unit, false, Form::Formatted);
  // No message is set here: sequential_unit has already recorded why there is no connection.
  if (!u) return Iostat::Error;
  std::string message;
  const Iostat st = u->read_line(line, message);
  return st == Iostat::Ok ? st : fail_at(*u, st, message);
}

void read_line(int unit, std::string& line) { or_stop(try_read_line(unit, line)); }

Iostat try_read_record(int unit, std::string& buffer) {
  static std::string line;
  const Iostat st = try_read_line(unit, line);
  if (st != Iostat::Ok) return st;
  // The size of buffer on entry is the record length and does not change. With 5 characters, "ab"
  // becomes "ab" and three blanks, and "abcdefg" becomes "abcde". After a failure the buffer keeps
  // its old contents.
  const std::size_t n = buffer.size();
  buffer.assign(line, 0, std::min(n, line.size()));
  buffer.resize(n, ' ');
  return st;
}

void read_record(int unit, std::string& buffer) { or_stop(try_read_record(unit, buffer)); }

Iostat try_write_record(int unit, std::string_view text) {
  Unit* u = sequential_unit(unit, true, Form::Formatted);
  if (!u) return Iostat::Error;
  std::string message;
  const Iostat st = u->write_line(text, message);
  return st == Iostat::Ok ? st : fail_at(*u, st, message);
}

void write_record(int unit, std::string_view text) { or_stop(try_write_record(unit, text)); }

// Puts one blank in front of the text, so "x=1" is written as " x=1".
void write_free(int unit, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line += ' ';
  line += text;
  write_record(unit, line);
}

Iostat try_read_free(int unit, Items items) { return try_read_free(unit, items, std::string::npos); }

Iostat try_read_free(int unit, Items items, std::size_t columns) {
  Unit* u = sequential_unit(unit, false, Form::Formatted);
  if (!u) return Iostat::Error;
  // The source lives for this call only, so a list may run over several lines, but what is left of
  // the last line is not kept for the next read.
  UnitSource source(*u, columns);
  const detail::ListOutcome out = detail::read_list(source, items.begin(), items.size());
  return out.status == Iostat::Ok ? out.status : fail_at(*u, out.status, out.message);
}

void read_free(int unit, Items items) { or_stop(try_read_free(unit, items)); }

Iostat try_read_free(std::string_view text, Items items) {
  TextSource source(text);
  const detail::ListOutcome out = detail::read_list(source, items.begin(), items.size());
  if (out.status == Iostat::Ok) return out.status;
  // No unit is involved, so the quoted text itself serves as the place, and the status is passed
  // on so that an end remains distinguishable from an error.
  return fail("free-format read of '" + std::string(text) + "'", out.message, out.status);
}

void read_free(std::string_view text, Items items) { or_stop(try_read_free(text, items)); }

Iostat try_backspace(int unit) { return reposition(unit, &Unit::backspace); }

void backspace(int unit) { or_stop(try_backspace(unit)); }

Iostat try_rewind(int unit) { return reposition(unit, &Unit::rewind); }

void rewind(int unit) { or_stop(try_rewind(unit)); }

long records_passed(int unit) {
  Unit* u = find(unit);
  return u ? u->records() : 0;
}

Iostat try_write_unformatted(int unit, const void* data, std::size_t nbytes) {
  Unit* u = sequential_unit(unit, true, Form::Unformatted);
  if (!u) return Iostat::Error;
  std::string message;
  const Iostat st = u->write_unformatted(data, nbytes, message);
  return st == Iostat::Ok ? st : fail_at(*u, st, message);
}

void write_unformatted(int unit, const void* data, std::size_t nbytes) {
  or_stop(try_write_unformatted(unit, data, nbytes));
}

Iostat try_read_unformatted(int unit, void* data, std::size_t nbytes) {
  Unit* u = sequential_unit(unit, false, Form::Unformatted);
  if (!u) return Iostat::Error;
  std::string message;
  const Iostat st = u->read_unformatted(data, nbytes, message);
  return st == Iostat::Ok ? st : fail_at(*u, st, message);
}

void read_unformatted(int unit, void* data, std::size_t nbytes) {
  or_stop(try_read_unformatted(unit, data, nbytes));
}

// --- direct access -------------------------------------------------------

Iostat try_write_direct(int unit, long rec, const void* data, std::size_t nbytes) {
  Unit* u = direct_unit(unit);
  if (!u) return Iostat::Error;
  std::string message;
  const Iostat st = u->write_direct(rec, data, nbytes, message);
  // Uses fail and not fail_at, since the count of sequential records says nothing about a record
  // chosen by number.
  return st == Iostat::Ok ? st : fail(describe(*u), message);
}

void write_direct(int unit, long rec, const void* data, std::size_t nbytes) {
  or_stop(try_write_direct(unit, rec, data, nbytes));
}

Iostat try_read_direct(int unit, long rec, void* data, std::size_t nbytes) {
  Unit* u = direct_unit(unit);
  if (!u) return Iostat::Error;
  std::string message;
  const Iostat st = u->read_direct(rec, data, nbytes, message);
  return st == Iostat::Ok ? st : fail(describe(*u), message);
}

void read_direct(int unit, long rec, void* data, std::size_t nbytes) {
  or_stop(try_read_direct(unit, rec, data, nbytes));
}

// --- flushing, stops and failures ----------------------------------------

Iostat try_flush(int unit) {
  Unit* u = find(unit);
  if (!u) return Iostat::Ok;
  std::string message;
  if (u->flush(message) != Iostat::Ok) return fail(describe(*u), message);
  return Iostat::Ok;
}

void flush(int unit) { or_stop(try_flush(unit)); }

void flush_all() {
  // Stops at the first unit that fails. Flushing does not add or remove entries, so the loop can
  // run over the table directly, unlike close_all.
  for (auto& entry : registry().units) flush(entry.first);
}

const std::string& last_error() { return error_text(); }

const std::string& last_reason() { return error_reason(); }

void stop(int status) {
  flush_what_can_be();
  // A null argument flushes all output streams of the process, those outside the unit table
  // included.
  std::fflush(nullptr);
  end_process(status);
}

// One switch for the whole process, not for each thread.
void throw_on_stop(bool on) { stops_throw = on; }

void error_stop(int unit, std::string_view what) {
  // A number that is not connected is still named in the message; no default file is opened for
  // it.
  Unit* u = find(unit);
  die((u ? describe(*u) : describe(unit, "", false)) + ": " + std::string(what));
}

void error_stop_last() { die(error_text()); }

void error_stop_file(std::string_view file, std::string_view what) {
  die("file '" + std::string(file) + "': " + std::string(what));
}

}  // namespace recio
