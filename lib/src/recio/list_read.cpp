/*
 * Splits free-format records into values and stores them in the caller's items. read_list loads
 * the first record, then asks the Scanner for one value per item element and passes each text to
 * store for conversion. Between those calls the Scanner keeps its column, an owed separator and
 * the copies left from a repeat count, so one Scanner serves one read. Elements stored before a
 * failure keep their new values.
 */
#include "recio/list_read.h"

#include <climits>

#include "recio/format.h"
#include "recio/numbers.h"

namespace recio::detail {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Walks the values of one read across as many records as it needs.
class Scanner {
 public:
  explicit Scanner(RecordSource& source) : source_(source) {}

  Iostat start(std::string& message) { return load(message); }

  enum class Got { Value, Null, Slash };

  // The next value for an item of the given kind.
  Iostat next(Item::Kind kind, Got& got, std::string& value, std::string& message) {
    // Copies owed from r*v are handed out before the record is looked at again; col_ already
    // stands behind the value.
    if (repeat_left_ > 0) {
      --repeat_left_;
      got = repeat_null_ ? Got::Null : Got::Value;
      value = repeat_value_;
      return Iostat::Ok;
    }
    // The separator behind a value is consumed only when another value is wanted, so the last item
    // never loads a further record for it. In "1,,2" the first comma goes here and the second
    // gives the null below, which consumes its own comma and leaves the flag clear.
    if (need_separator_) {
      // Blanks and record ends around one comma make a single separator.
      need_separator_ = false;
      if (Iostat st = skip_blanks(message); st != Iostat::Ok) return st;
      if (rec_[col_] == ',') {
        ++col_;
      } else if (rec_[col_] == '/') {
        got = Got::Slash;
        return Iostat::Ok;
      }
    }
    if (Iostat st = skip_blanks(message); st != Iostat::Ok) return st;
    const char c = rec_[col_];
    if (c == ',') {
      ++col_;
      got = Got::Null;
      return Iostat::Ok;
    }
    if (c == '/') {
      got = Got::Slash;
      return Iostat::Ok;
    }
    long repeat = 0;
    if (Iostat st = repeat_count(repeat, message); st != Iostat::Ok) return st;
    need_separator_ = true;
    // With nothing behind the star the copies are nulls: "2*,5" gives two nulls, then 5, because
    // the comma is taken as the separator of the whole group.
    if (repeat > 0 && (col_ >= rec_.size() || ends_value(rec_[col_]))) {
      got = Got::Null;
      remember(repeat, true, "");
      return Iostat::Ok;
    }
    // Quotes count only for text items; for a number they stay in the word and the conversion
    // refuses it.
    if (kind == Item::Kind::Text && col_ < rec_.size() && (rec_[col_] == '\'' || rec_[col_] == '"')) {
      if (Iostat st = quoted_text(value, message); st != Iostat::Ok) return st;
    } else {
      std::size_t end = col_;
      while (end < rec_.size() && !ends_value(rec_[end])) ++end;
      value.assign(rec_.substr(col_, end - col_));
      col_ = end;
    }
    got = Got::Value;
    if (repeat > 0) remember(repeat, false, value);
    return Iostat::Ok;
  }

 private:
  Iostat load(std::string& message) {
    col_ = 0;
    return source_.next(rec_, message);
  }

  // Leaves col_ on the next character that is not a blank, loading records.
  Iostat skip_blanks(std::string& message) {
    for (;;) {
      while (col_ < rec_.size() && is_blank(rec_[col_])) ++col_;
      if (col_ < rec_.size()) return Iostat::Ok;
      if (Iostat st = load(message); st != Iostat::Ok) return st;
    }
  }

  // "r*" in front of a value; repeat = 0 when there is none.
  Iostat repeat_count(long& repeat, std::string& message) {
    std::size_t j = col_;
    while (j < rec_.size() && is_digit(rec_[j])) ++j;
    // Digits without a star are the value itself, so col_ stays on the first of them.
    if (j == col_ || j >= rec_.size() || rec_[j] != '*') return Iostat::Ok;
    for (std::size_t k = col_; k < j && repeat <= INT_MAX; ++k) repeat = repeat * 10 + (rec_[k] - '0');
    if (repeat < 1 || repeat > INT_MAX) {
      message = "bad repeat count " + quoted(rec_.substr(col_, j + 1 - col_));
      return Iostat::Error;
    }
    col_ = j + 1;
    return Iostat::Ok;
  }

  // The pieces of a text that spans records are joined with nothing between them, and a doubled
  // quote is recognised only within one record.
  Iostat quoted_text(std::string& value, std::string& message) {
    const char quote = rec_[col_++];
    value.clear();
    for (;;) {
      if (col_ >= rec_.size()) {
        // A quoted text goes on in the next record.
        if (Iostat st = load(message); st != Iostat::Ok) return st;
        continue;
      }
      const char c = rec_[col_++];
      if (c != quote) {
        value += c;
      } else if (col_ < rec_.size() && rec_[col_] == quote) {
        value += quote;
        ++col_;
      } else {
        return Iostat::Ok;
      }
    }
  }

  void remember(long repeat, bool null, const std::string& value) {
    // One copy is returned by the current call: "3*7" gives 7 now and leaves two.
    repeat_left_ = repeat - 1;
    repeat_null_ = null;
    repeat_value_ = value;
  }

  RecordSource& source_;
  // A view of the source's record, read until the next load, so the source must keep those
  // characters in place until then.
  std::string_view rec_;
  std::size_t col_ = 0;
  bool need_separator_ = false;
  long repeat_left_ = 0;
  bool repeat_null_ = false;
  std::string repeat_value_;
};

bool store(const Item& item, std::size_t k, const std::string& value, std::string& message) {
  switch (item.kind()) {
    case Item::Kind::Integer:
      return parse_integer(value, item.integer(k), message);
    case Item::Kind::Real:
      return parse_real(value, item.real(k), message);
    case Item::Kind::Text: {
      std::string& buffer = item.text(k);
      buffer = fit(value, buffer.size());
      return true;
    }
  }
  return false;
}

}  // namespace

ListOutcome read_list(RecordSource& source, const Item* items, std::size_t count) {
  ListOutcome out;
  Scanner scan(source);
  out.status = scan.start(out.message);
  if (out.status != Iostat::Ok) return out;
  std::string value;
  std::size_t number = 0;  // 1-based number of the value, for messages
  for (std::size_t it = 0; it < count; ++it) {
    const Item& item = items[it];
    for (std::size_t k = 0; k < item.count(); ++k) {
      ++number;
      Scanner::Got got;
      out.status = scan.next(item.kind(), got, value, out.message);
      if (out.status != Iostat::Ok) return out;
      // The status is still Ok here, so the outcome does not tell a slash from a full read.
      if (got == Scanner::Got::Slash) return out;
      if (got == Scanner::Got::Null) continue;
      if (!store(item, k, value, out.message)) {
        out.message += " for item " + std::to_string(number);
        out.status = Iostat::Error;
        return out;
      }
    }
  }
  return out;
}

}  // namespace recio::detail
