// One pass over the records of a formatted checkpoint. Gaussian's and
// Q-Chem's share the layout: a key line "name  R|I  N=  count" followed by
// the array's value lines (five reals or six integers a line), or a single
// value "name  I  value". A reader hands the pass a table of the keys it
// reads; every line, trimmed, is tested for each key in the table's order.
// A key matches when its text occurs anywhere in the line, so one line may
// match several keys; a key that reads lines after its own (an array, a
// title) leaves the last of them as the line the keys after it are tested
// on. A fault is reported through the reader's file, naming the line, and
// ends the pass with ReportedFault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "clib/matrix.h"
#include "qm/qm_real_arrays.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_voice.h"

namespace qm::detail {

// What a key line announces.
enum class RecordKind {
  kCount,     // a single value, the count itself
  kIntegers,  // an integer array, six values a line
  kReals,     // a real array, five values a line
  kRealsD,    // a real array whose exponents may be written with D
  kRule,      // no key: a rule applied to every line at its place in the table
};

// The count is a key line's last word, except where a reader's layout puts
// it elsewhere (Q-Chem's packed overlap has words after it).
constexpr std::size_t kLastWord = 0;

// How a key line whose count is not a count is reported: each reader has
// its own words for it, and its users know them.
enum class CountFaults {
  kNamingTheKey,   // expected a count after "<key>", found "<word>"
  kNamingTheWord,  // the missing word, or the word that is no integer, or the negative count
};

class Record;

struct RecordKey {
  const char* key;  // nullptr for a rule
  RecordKind kind;
  std::function<void(Record&)> take;
  std::size_t count_word = kLastWord;  // from 1
};

// The record of one key line, as its consumer takes it: the count, then the
// array's values in the form the consumer wants them. Every read reports
// its own fault and throws ReportedFault.
class Record {
 public:
  Record(LineReader& in, std::string& line, const RecordKey& key, CountFaults faults)
      : in_(in), line_(line), key_(key), faults_(faults) {}

  // The count of the key line, never negative (the level counts are
  // differences of two of them).
  int count();
  // The count as the side of an n x n matrix (a basis-function count):
  // refused above what a matrix can address.
  int matrix_side();

  // The integer array, appended to `values`.
  void integers(std::vector<int>* values);

  // The real array handed to `sink` (qm_real_arrays.h); the number of
  // values read.
  template <class Sink>
  std::int64_t reals(Sink sink) {
    const int stated = count();
    std::int64_t total = 0;
    bool file_ended = false;
    if (!read_counted_reals(in_, key_.key, stated, key_.kind == RecordKind::kRealsD, sink, &total, &line_,
                            &file_ended))
      throw ReportedFault{};
    return total;
  }
  std::vector<double> reals() {
    std::vector<double> values;
    reals(VectorSink{&values});
    return values;
  }

  // The real array meant to fill the n x n matrix `m` with `expected`
  // values, placed by `Sink` as read_square places them; the number of
  // values read. `m` is left as it was unless all `expected` came.
  template <class Sink>
  std::int64_t square(clib::Matrix& m, int n, std::int64_t expected) {
    const int stated = count();
    std::int64_t total = 0;
    read_square<Sink>(
        m, n, stated, expected, in_,
        [&](auto sink, std::int64_t* read) {
          *read = reals(sink);
          return true;
        },
        &total);
    return total;
  }

  // The line after the key line, trimmed (empty past the end of the file);
  // the keys after this one are tested on it.
  const std::string& next_line();

  // A fault of the record at the line read last, or of the whole file.
  [[noreturn]] void fail(const std::string& what) const;
  [[noreturn]] void fail_file(const std::string& what) const;

 private:
  LineReader& in_;
  std::string& line_;
  const RecordKey& key_;
  CountFaults faults_;
  bool counted_ = false;
  int count_ = 0;
};

// Tests every line after the one read last against `table`, to the end of
// the file.
void read_records(LineReader& in, CountFaults faults, std::initializer_list<RecordKey> table);

// The three lines of a coefficient block that does not hold n x n values,
// said whatever the voice's policy; `square_label` words the square as the
// reader does.
void say_incomplete_block(const Voice& voice, std::int64_t values, const char* square_label, std::int64_t square);

}  // namespace qm::detail
