// The real arrays of formatted checkpoints: after a key line, the value
// lines of the array, every word of each a real. The large ones (n x n MO
// coefficients, packed overlaps) are converted in parts at the same time,
// each value written straight to its place.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "clib/matrix.h"
#include "qm/qm_fresh_squares.h"
#include "clib/real_words.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_parallel_parts.h"

namespace qm::detail {

// How the value lines of an array ended.
struct ArrayEnd {
  enum Kind { kComplete, kFileEnded, kNotANumber };
  Kind kind = kComplete;
  int line = 0;      // the line of the word that is not a number
  std::string word;  // that word as converted (D read as e where asked)
};

// Where values go. `placer(k)` gives a function object that places values
// number k, k + 1, ... (0-based in the array), one call each. A sink whose
// kParallel is true takes placers of different parts at the same time, on
// distinct values.
//
// Values appended to a vector, in file order (one thread).
struct VectorSink {
  static constexpr bool kParallel = false;
  std::vector<double>* values;
  struct Placer {
    std::vector<double>* values;
    void operator()(double v) { values->push_back(v); }
  };
  Placer placer(std::int64_t) const { return Placer{values}; }
};

// Value k of an array listed column by column (MO by MO, the AO fastest)
// into row k mod n, column k / n of a row-major n x n matrix; values beyond
// n x n are counted but not placed.
struct TransposedSink {
  static constexpr bool kParallel = true;
  double* matrix;
  std::int64_t n;
  struct Placer {
    double* matrix;
    std::int64_t n, row, column;
    void operator()(double v) {
      if (column < n) matrix[row * n + column] = v;
      if (++row == n) {
        row = 0;
        ++column;
      }
    }
  };
  Placer placer(std::int64_t k) const { return Placer{matrix, n, k % n, k / n}; }
};

// Value k of a lower triangle listed row by row, diagonal included, into
// row-major n x n storage; values beyond the triangle are counted but not
// placed.
struct LowerTriangleSink {
  static constexpr bool kParallel = true;
  double* matrix;
  std::int64_t n;
  struct Placer {
    double* matrix;
    std::int64_t n, row, column;
    void operator()(double v) {
      if (row < n) matrix[row * n + column] = v;
      if (++column > row) {
        ++row;
        column = 0;
      }
    }
  };
  Placer placer(std::int64_t k) const {
    std::int64_t row = static_cast<std::int64_t>((std::sqrt(8.0 * static_cast<double>(k) + 1.0) - 1.0) / 2.0);
    while (row * (row + 1) / 2 > k) --row;
    while ((row + 1) * (row + 2) / 2 <= k) ++row;
    return Placer{matrix, n, row, k - row * (row + 1) / 2};
  }
};

namespace array_detail {

// Value lines per part below which an array is converted on one thread.
constexpr std::size_t kLinesPerPart = 2048;

// How a run of value lines went: the values it held, whether each line but
// the array's last held exactly `per_line` (the layout the parts assume),
// and the first word that is not a number.
struct Run {
  std::int64_t values = 0;
  bool regular = true;
  ArrayEnd fault;
};

// Converts lines [begin, end) of an array whose first line is line
// `first_line` of the file. With `assumed` (parts converted at the same
// time), line i's values are placed from k0 + per_line * i, and of each
// line at most per_line values; otherwise all values from k0 on.
template <class Sink>
Run convert_lines(const Lines& lines, std::size_t begin, std::size_t end, int first_line,
                  bool d_exponents, Sink& sink, std::int64_t k0, bool assumed, int per_line,
                  std::size_t array_last) {
  Run run;
  auto place = sink.placer(k0);
  for (std::size_t i = begin; i < end; ++i) {
    if (assumed) place = sink.placer(k0 + static_cast<std::int64_t>(per_line) * static_cast<std::int64_t>(i));
    clib::RealWords words(trimmed(lines[i]), d_exponents);
    int on_line = 0;
    double v = 0.0;
    std::string_view word;
    for (int got; (got = words.next(&v, &word)) != 0;) {
      if (got < 0) {
        run.fault.kind = ArrayEnd::kNotANumber;
        run.fault.line = first_line + static_cast<int>(i);
        run.fault.word.assign(word.data(), word.size());
        if (d_exponents)
          for (char& c : run.fault.word)
            if (c == 'D') c = 'e';
        return run;
      }
      if (!assumed || on_line < per_line || i == array_last) place(v);
      ++on_line;
    }
    run.values += on_line;
    if (on_line != per_line && i != array_last) run.regular = false;
  }
  return run;
}

// The value lines of an array, in parts at the same time where the sink
// allows; `array_last` is the index of the array's last line when `lines`
// hold it. The parts assume the layout of the files, `per_line` values a
// line; lines that break it are converted again on one thread, which puts
// every value in its place.
template <class Sink>
bool convert_array(const Lines& lines, int first_line, bool d_exponents, Sink& sink, int per_line,
                   std::size_t array_last, std::int64_t* total, ArrayEnd* fault) {
  const int parts = Sink::kParallel ? work_parts(lines.size(), kLinesPerPart) : 1;
  Run whole;
  if (parts > 1) {
    std::vector<Run> runs(static_cast<std::size_t>(parts));
    split_work(lines.size(), parts, [&](int part, std::size_t begin, std::size_t end) {
      runs[static_cast<std::size_t>(part)] =
          convert_lines(lines, begin, end, first_line, d_exponents, sink, *total, true, per_line, array_last);
    });
    for (const Run& run : runs) {
      if (run.fault.kind != ArrayEnd::kComplete) {
        *fault = run.fault;
        return false;
      }
      whole.values += run.values;
      whole.regular = whole.regular && run.regular;
    }
  }
  if (parts == 1 || !whole.regular) {
    whole = convert_lines(lines, 0, lines.size(), first_line, d_exponents, sink, *total, false, per_line, array_last);
    if (whole.fault.kind != ArrayEnd::kComplete) {
      *fault = whole.fault;
      return false;
    }
  }
  *total += whole.values;
  return true;
}

}  // namespace array_detail

// The `lines` value lines of a real array, after the line read last: each
// trimmed, every word of it a real, handed to `sink` in file order; with
// `d_exponents` every D of a value reads as e. The files hold `per_line`
// values a line (the last line of the array fewer). `total` receives the
// number of values, `last_line` the last value line read, trimmed. The
// lines are converted in one go, a word that is no number before the file's
// end.
template <class Sink>
ArrayEnd read_real_lines(LineReader& in, std::int64_t lines, int per_line, bool d_exponents, Sink sink,
                         std::int64_t* total, std::string* last_line) {
  ArrayEnd end;
  *total = 0;
  if (lines <= 0) return end;
  const std::size_t first = in.position();
  const bool whole = static_cast<std::uint64_t>(lines) <= in.lines_ahead();
  const std::size_t take = whole ? static_cast<std::size_t>(lines) : in.lines_ahead();
  const Lines batch = in.lines().window(first, take);
  const int first_line = in.line_number() + 1;
  in.take(take);
  if (!array_detail::convert_array(batch, first_line, d_exponents, sink, per_line,
                                   whole ? take - 1 : static_cast<std::size_t>(-1), total, &end))
    return end;
  if (!whole) {
    end.kind = ArrayEnd::kFileEnded;
    return end;
  }
  const std::string_view last = trimmed(batch[take - 1]);
  last_line->assign(last.data(), last.size());
  return end;
}

// A counted real array after its key line `key`: ceil(count / 5) value
// lines, handed to `sink` as read_real_lines does. Each fault is reported
// through `in`, naming the key, and answered false: a negative count, a
// count the rest of the file cannot hold (checked before anything is sized
// by it), the file ending inside the array, a word that is no finite
// number, and value lines that hold another number of values than the
// count states. `file_ended` tells the caller that the file is spent.
template <class Sink>
bool read_counted_reals(LineReader& in, const char* key, std::int64_t count, bool d_exponents, Sink sink,
                        std::int64_t* total, std::string* last_line, bool* file_ended) {
  *total = 0;
  *file_ended = false;
  if (count < 0) {
    in.report(std::string("negative count after \"") + key + "\"");
    return false;
  }
  if (!room_or_report(in, key, count)) return false;
  if (count == 0) return true;
  if constexpr (std::is_same_v<Sink, VectorSink>) sink.values->reserve(sink.values->size() + static_cast<std::size_t>(count));
  const std::int64_t lines = (count + 4) / 5;
  const ArrayEnd end = read_real_lines(in, lines, 5, d_exponents, sink, total, last_line);
  switch (end.kind) {
    case ArrayEnd::kComplete:
      break;
    case ArrayEnd::kFileEnded:
      *file_ended = true;
      in.report(std::string("the file ends inside \"") + key + "\"");
      return false;
    case ArrayEnd::kNotANumber:
      in.report_at(end.line, std::string("expected a number in \"") + key + "\", found \"" + end.word + "\"");
      return false;
  }
  return as_stated_or_report(in, key, count, *total);
}

// An array meant to fill the n x n matrix `m`: `expected` values, placed by
// `Sink` ({storage, n}). They go straight into m when the key's `count` is
// the expected one, the rest of the file read by `in` can hold that many,
// and m holds nothing yet, so that a failure can put it back as it was;
// else they are collected first and placed once all are there. `read(sink,
// &total)` reads the value lines into a sink and says whether it could. m
// is n x n with the values when all `expected` were read and n >= 1;
// otherwise it is as it was. Returns what `read` returned.
template <class Sink, class Read>
bool read_square(clib::Matrix& m, int n, std::int64_t count, std::int64_t expected, const LineReader& in,
                 Read read, std::int64_t* total) {
  const bool direct = n >= 1 && count == expected && in.can_hold(expected) && m.get_rows() == 1 &&
                      m.get_cols() == 1 && m.get_shel() == 1;
  if (direct) {
    const double kept = m.get_elem(1, 1);
    const auto put_back = [&] {
      m.resize_uninitialised(1, 1);
      m.set_elem(kept, 1, 1);
    };
    uninitialised_square(m, n);  // put back unless every place was written
    bool read_all = false;
    try {
      read_all = read(Sink{m.get_elem_ptr(), n}, total);
    } catch (...) {
      put_back();
      throw;
    }
    if (!read_all || *total != expected) put_back();
    return read_all;
  }
  std::vector<double> values;
  if (!read(VectorSink{&values}, total)) return false;
  if (*total == expected && n >= 1) {
    uninitialised_square(m, n);
    auto place = Sink{m.get_elem_ptr(), n}.placer(0);
    for (const double v : values) place(v);
  }
  return true;
}

}  // namespace qm::detail
