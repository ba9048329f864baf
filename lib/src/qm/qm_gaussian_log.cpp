// Gaussian log reader: one pass over the log, line by line, reacting to a
// fixed set of marker texts. A block reader consumes the lines of its block
// and leaves the line that ended it as the current line, so the markers
// tested after it in the same pass see that line.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clib/clib_utils.h"
#include "clib/number_rules.h"
#include "clib/tvutil_files.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_fresh_squares.h"
#include "qm/qm_invalid_number.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_column_rows.h"
#include "qm/qm_square_copies.h"
#include "qm/qm_voice.h"

namespace qm {
namespace {

using detail::contains;

// Named in the messages of the four single values that end the run.
constexpr const char* kSource = "qm_gaussian";

constexpr const char* kMoBlock = "MO block";
constexpr const char* kOverlap = "overlap printout";

// Where a single value stands in the input, for the user's message.
struct Place {
  const std::string& file;
  int line;
};

// One of the four single values is not a number: the line the users of this
// reader know, thrown for the caller to print and end the run with.
[[noreturn]] void bad_single_value(const char* kind, const std::string& word, const char* conversion,
                                   int source_line, const Place& at) {
  throw InvalidNumber(std::string(kind) + ": '" + word + "' with " + conversion + " at " +
                          std::to_string(source_line) + " in file " + kSource,
                      at.file, at.line);
}

// The two faults of the conversions the messages are named after.
const char* fault_name(clib::NumberFault fault) {
  return fault == clib::NumberFault::no_number ? "Invalid argument" : "Out of range";
}

int single_int(const std::string& word, int source_line, const Place& at) {
  int value = 0;
  clib::NumberFault fault = clib::NumberFault::none;
  if (clib::leading_int(word, &value, &fault) == 0) bad_single_value(fault_name(fault), word, "stoi", source_line, at);
  return value;
}

// As the standard conversion, a value too small for a double is out of
// range too; "nan" and "inf" convert, but are no energy.
double single_double(const std::string& word, int source_line, const Place& at) {
  double value = 0.0;
  clib::NumberFault fault = clib::NumberFault::none;
  if (clib::leading_real_in_range(word, &value, &fault) == 0)
    bad_single_value(fault_name(fault), word, "stod", source_line, at);
  return value;
}

class LogScanner {
 public:
  LogScanner(Gaussian& g, detail::LineReader& in) : g_(g), in_(in), lines_(in.lines()) {}
  // A block left part way (a fault, or an exception from a conversion) has
  // undefined places: the record keeps no matrix of its size.
  ~LogScanner() {
    if (unfinished_ == nullptr) return;
    *unfinished_ = clib::Matrix();
    (unfinished_ == &g_._ao_overlap ? g_._has_ao_overlap : g_._has_mo_coefficients) = false;
  }
  LogScanner(const LogScanner&) = delete;
  LogScanner& operator=(const LogScanner&) = delete;

  void run() {
    while (!ended_) {
      next_line(line_);
      clib::trim(line_);
      test_markers();
    }
  }

 private:
  void test_markers() {
    if (contains(line_, "alpha electrons")) alpha_electrons();
    if (contains(line_, "basis functions,")) basis_functions();
    if (contains(line_, "Alpha") && contains(line_, "eigenvalues")) eigenvalue_listing();
    if (contains(line_, "Alpha MOs:")) mo_block();
    if (contains(line_, "*** Overlap ***")) overlap();
    if (contains(line_, "\\")) archive();
    if (contains(line_, "Self energy of the charges")) self_energy();
    if (line_.compare(0, 6, "NAtoms") == 0) atom_count();
    if (contains(line_, "AtmWgt") &&
        g_._atomic_weights.size() < static_cast<std::uint64_t>(g_._number_of_atoms))
      mass_line();
    if (contains(line_, "Thermochemistry") && g_._atomic_weights.empty()) thermochemistry();
  }

  // The next line of the file as read; past the end an empty line.
  bool next_line(std::string& line) {
    if (in_.next(line)) return true;
    line.clear();
    ended_ = true;
    return false;
  }

  // The next line of a block; the end of the file is a layout fault.
  void block_line(std::string_view* text, const char* block) {
    if (in_.next(text)) return;
    ended_ = true;
    fail(std::string("the file ends inside the ") + block);
  }

  // A fault at the line read last. Rows named before it are converted
  // first: a fault among them comes earlier in the file.
  [[noreturn]] void fail(const std::string& what) {
    const int line = in_.line_number();
    convert_rows();
    fail_at(line, what);
  }

  [[noreturn]] void fail_at(int line, const std::string& what) {
    in_.report_at(line, what);
    throw detail::ReportedFault{};
  }

  Place here() const { return Place{in_.path(), in_.line_number()}; }

  void say(const std::string& text) const { in_.voice().progress(text); }

  void split(const std::string& text) { clib::split_to_words(text, " \t", &words_); }

  int word_as_int(std::string_view word, const char* what) {
    int value = 0;
    if (!clib::leading_int(word, &value)) fail(std::string("expected ") + what + ", found \"" + std::string(word) + "\"");
    return value;
  }

  double word_as_real(std::string_view word, const char* what) {
    double value = 0.0;
    if (!clib::leading_real(word, &value))
      fail(std::string("expected ") + what + ", found \"" + std::string(word) + "\"");
    return value;
  }

  // A number taken from the file that addresses a matrix place: 1..n.
  void check_index(int value, const char* what, int n) {
    if (value < 1 || value > n)
      fail(std::string(what) + " " + std::to_string(value) + " outside 1.." + std::to_string(n));
  }

  // The size of a block's matrices: a positive basis-function count, read
  // before the block, whose square the matrix class can address.
  // The block holds at least `values` numbers, which the rest of the file
  // must be long enough for before the matrices are sized by n.
  void check_block_size(int n, const char* block, std::int64_t values) {
    if (n < 1)
      fail(std::string("the ") + block + " comes before a positive number of basis functions (" +
           std::to_string(n) + ")");
    if (n > detail::kLargestSquareSide)
      fail(std::to_string(n) + " basis functions are more than the " + block + " can hold");
    if (!in_.can_hold(values)) fail(detail::longer_than_the_file(block, n));
  }

  // Words of the current index line as the column numbers of a group, each
  // in 1..n. The line may be untrimmed (it ended the previous overlap
  // group): a carriage return at its end is no word.
  void read_columns(const char* what, const char* one, int n) {
    std::string index = line_;
    clib::trim(index);
    detail::WordScanner words(index);
    columns_.clear();
    for (std::string_view word; words.next(&word);) {
      columns_.push_back(word_as_int(word, what));
      check_index(columns_.back(), one, n);
    }
    rows_.new_group(columns_);
  }

  void alpha_electrons() {
    split(line_);
    g_._alpha_electrons = single_int(words_[0], __LINE__, here());
    g_._has_alpha_electrons = true;
    say("  Alpha electrons: " + std::to_string(g_._alpha_electrons));
  }

  void basis_functions() {
    split(line_);
    g_._basis_set_size = single_int(words_[0], __LINE__, here());
    g_._has_basis_set_size = true;
    say("  Basis functions: " + std::to_string(g_._basis_set_size));
  }

  // Only the first listing is counted; the HOMO is the number of values on
  // its "occ." lines.
  void eigenvalue_listing() {
    say("Reading Alpha eigenvalues...");
    if (!g_._has_occupied_levels && !g_._has_unoccupied_levels) {
      std::list<std::string> pieces;
      bool more = true;
      while (more) {
        clib::split_to_words(line_, "--", &pieces);
        if (!pieces.empty()) {
          const std::string& label = pieces.front();
          std::string values = pieces.back();
          clib::trim(values);
          split(values);
          const int count = static_cast<int>(words_.size());
          if (contains(label, "occ.")) g_._occupied_levels += count;
          if (contains(label, "virt.")) g_._unoccupied_levels += count;
        }
        next_line(line_);
        more = contains(line_, "Alpha");
        clib::trim(line_);
      }
      g_._has_occupied_levels = true;
      g_._has_unoccupied_levels = true;
      say("  Occupied levels: " + std::to_string(g_._occupied_levels));
      say("  Unoccupied levels: " + std::to_string(g_._unoccupied_levels));
      if (g_._occupied_levels != g_._alpha_electrons)
        throw std::runtime_error("Gaussian Log file has energy fields merged");
    }
    g_._has_homo = true;
    say("Reading Alpha eigenvalues OK");
  }

  // The MO block: per group of columns an index line of MO numbers, an
  // energy line and n coefficient lines "a c(a, i) ...". The index and
  // energy lines are read as the groups come; the coefficient lines of all
  // groups are converted together at the end.
  void mo_block() {
    say("Reading the Alpha MOs...");
    const int n = g_._basis_set_size;
    const bool values = g_._log_values.mo_coefficients;
    // n lines a group, each an AO number at least; n x n coefficients when
    // they are kept.
    const std::int64_t lines = static_cast<std::int64_t>(n) * ((n - 1) / 5 + 1);
    check_block_size(n, kMoBlock, values ? std::max(lines, static_cast<std::int64_t>(n) * n) : lines);
    g_._mo_energies.resize(1, n);
    begin_rows(values ? &g_._mo_coefficients : nullptr, n, kMoBlock, false);
    const int groups = (n - 1) / 5 + 1;
    std::string_view text;
    for (int group = 0; group < groups; ++group) {
      block_line(&text, kMoBlock);
      line_.assign(text.data(), text.size());
      read_columns("MO numbers", "MO number", n);

      // Two label words, then the energies.
      block_line(&text, kMoBlock);
      line_.assign(text.data(), text.size());
      clib::trim(line_);
      line_ = detail::with_e_exponents(std::move(line_));
      detail::WordScanner words(line_);
      std::string_view word;
      words.next(&word);
      words.next(&word);
      std::size_t k = 0;
      for (; words.next(&word); ++k) {
        if (k == columns_.size())
          fail(std::string("more energies than columns in the MO block (") + std::to_string(columns_.size()) +
               " columns)");
        g_._mo_energies.set_elem(word_as_real(word, "an orbital energy"), 1, columns_[k]);
      }
      if (k != columns_.size())
        fail(std::to_string(k) + " energies for the " + std::to_string(columns_.size()) +
             " columns of the MO block");

      // The coefficient lines: named for conversion when wanted, else only counted.
      const std::size_t first = in_.position();
      const std::size_t rows = std::min<std::size_t>(static_cast<std::size_t>(n), in_.lines_ahead());
      if (values) rows_.add(first, rows, 1);
      in_.take(rows);
      if (rows < static_cast<std::size_t>(n)) {
        ended_ = true;
        fail(std::string("the file ends inside the ") + kMoBlock);
      }
    }
    // The scan goes on with the last coefficient line, as it was converted.
    line_ = detail::with_e_exponents(std::string(detail::trimmed(lines_[in_.position() - 1])));
    end_rows();
    g_._number_of_levels = static_cast<std::uint64_t>(g_._mo_energies.get_cols());
    g_._has_mo_energies = true;
    if (values) g_._has_mo_coefficients = true;
    say("  Energy levels: " + std::to_string(g_._number_of_levels));
    say("Reading the Alpha MOs OK");
  }

  // Lower triangle with the diagonal, in groups of columns; a row is a line
  // holding a D (the exponent), so a group ends at the next index line.
  // The groups of a well-formed printout are found from their index lines
  // alone and their rows converted in one pass; a printout that is not so
  // is walked row by row, which names its first fault.
  void overlap() {
    say("Reading the overlap matrix...");
    const int n = g_._basis_set_size;
    check_block_size(n, kOverlap, static_cast<std::int64_t>(n) * (n + 1) / 2);
    const bool values = g_._log_values.overlap;
    begin_rows(values ? &g_._ao_overlap : nullptr, n, kOverlap, true);
    std::string_view text;
    block_line(&text, kOverlap);
    line_.assign(text.data(), text.size());
    clib::trim(line_);
    const int groups = (n - 1) / 5 + 1;
    if (!well_formed_overlap(n, groups)) {
      begin_rows(values ? &g_._ao_overlap : nullptr, n, kOverlap, true);
      overlap_walk(n, groups, values);
    }
    end_rows();
    if (values) {
      detail::mirror_lower_triangle(g_._ao_overlap.get_elem_ptr(), static_cast<std::size_t>(n));
      g_._has_ao_overlap = true;
    }
    say("Reading the overlap matrix OK");
    say("@ Line: " + line_);
  }

  // The groups from the current index line on, each its rows from its first
  // column down to n and the line that ends it; the line that ends the last
  // group becomes the current line. False, with nothing taken, when a group
  // does not lie so, its columns are not increasing (and beyond those of
  // the group before), or a row is not well formed.
  bool well_formed_overlap(int n, int groups) {
    if (!plain_columns(line_, n, &columns_)) return false;
    std::size_t at = in_.position();
    for (int group = 0;; ++group) {
      rows_.new_group(columns_);
      const int first_row = columns_.front();
      const std::size_t rows = static_cast<std::size_t>(n - first_row + 1);
      const std::size_t end = at + rows;
      if (end >= lines_.size() || !ends_overlap_group(lines_[end])) return false;
      rows_.add(at, rows, first_row);
      at = end + 1;
      if (group == groups - 1) break;
      const int last_column = columns_.back();
      if (!plain_columns(lines_[end], n, &columns_) || columns_.front() <= last_column) return false;
    }
    int line = 0;
    std::string what;
    if (!rows_.convert(lines_, 'D', &line, &what)) return false;
    const std::string_view last = lines_[at - 1];
    line_.assign(last.data(), last.size());
    in_.seek(at);
    return true;
  }

  // The printout row by row from the current index line. The line that
  // ends a group stays as read: it is the next index line, or the line the
  // scan goes on with.
  void overlap_walk(int n, int groups, bool values) {
    std::string_view text;
    for (int group = 0; group < groups; ++group) {
      if (ended_) fail("the file ends inside the overlap printout");
      read_columns("AO numbers", "AO number", n);
      // A group lists the rows from its first column down to n; one left
      // out would leave its place 0.
      const int first_row = columns_.empty() ? 1 : columns_.front();
      int rows = 0;
      for (;;) {
        if (!in_.next(&text)) {
          ended_ = true;
          line_.clear();
          break;
        }
        if (text.find('D') == std::string_view::npos) {
          line_.assign(text.data(), text.size());
          break;
        }
        // A line that merely holds a D (text after the printout) ends it.
        detail::WordScanner first(detail::trimmed(text));
        std::string_view word;
        int r = 0;
        if (!first.next(&word) || !clib::leading_int(word, &r)) {
          line_.assign(text.data(), text.size());
          break;
        }
        check_index(r, "row number", n);
        if (r != first_row + rows)
          fail("row " + std::to_string(r) + " where row " + std::to_string(first_row + rows) +
               " of the overlap group belongs");
        if (values) rows_.add(in_.position() - 1, 1, r);
        if (++rows == n + 1) {
          line_.assign(text.data(), text.size());
          break;
        }
      }
      if (rows != n - first_row + 1)
        fail("the overlap group from column " + std::to_string(first_row) + " holds " + std::to_string(rows) +
             " rows, expected " + std::to_string(n - first_row + 1));
    }
  }

  // Whether a line ends an overlap group as the walk finds: it holds no D,
  // or does not start with a number.
  static bool ends_overlap_group(std::string_view text) {
    if (text.find('D') == std::string_view::npos) return true;
    detail::WordScanner first(detail::trimmed(text));
    std::string_view word;
    int r = 0;
    return !first.next(&word) || !clib::leading_int(word, &r);
  }

  // The column numbers of an index line when they are what a well-formed
  // printout lists: increasing, each in 1..n.
  static bool plain_columns(std::string_view text, int n, std::vector<int>* columns) {
    columns->clear();
    detail::WordScanner words(detail::trimmed(text));
    for (std::string_view word; words.next(&word);) {
      int c = 0;
      if (!clib::leading_int(word, &c) || c < 1 || c > n || (!columns->empty() && c <= columns->back()))
        return false;
      columns->push_back(c);
    }
    return !columns->empty();
  }

  // ---- the rows of the two large blocks, converted together (qm_column_rows.h)

  // `target`, when the values are kept, is sized n x n uninitialised: the
  // rows and end_rows write every place.
  void begin_rows(clib::Matrix* target, int n, const char* block, bool lower_triangle) {
    if (target != nullptr && unfinished_ != target) {
      detail::uninitialised_square(*target, n);
      unfinished_ = target;
    }
    rows_.begin(target != nullptr ? target->get_elem_ptr() : nullptr, n, block, lower_triangle);
  }

  // The block's rows are all named: converted, the places they left zeroed.
  void end_rows() {
    convert_rows();
    if (unfinished_ != nullptr) rows_.zero_unwritten();
    unfinished_ = nullptr;
  }

  // Converts the rows named so far; the first faulty one in file order is
  // reported.
  void convert_rows() {
    int line = 0;
    std::string what;
    if (!rows_.convert(lines_, 0, &line, &what)) fail_at(line, what);
  }

  // The archive entry: lines up to the first empty one, joined, cut into
  // sections at "\\"; section 4 is the geometry, section 5 the key=value
  // results. A line with a backslash that starts no such entry (a Windows
  // path, say) is an ordinary line, and so are the lines read after it: the
  // scan goes back to them.
  void archive() {
    const std::string start = line_;
    const std::size_t after_start = in_.position();
    std::string text = line_;
    while (!line_.empty()) {
      if (!next_line(line_)) break;
      clib::trim(line_);
      text += line_;
    }
    std::list<std::string> sections;
    clib::split_to_words(text, "\\\\", &sections);
    if (sections.size() < 5) {
      in_.seek(after_start);
      if (in_.lines_ahead() > 0) ended_ = false;
      line_ = start;
      return;
    }
    auto section = sections.begin();
    std::advance(section, 3);
    const std::string& geometry = *section;
    const std::string& results = *std::next(section);

    say("Getting coordinates...");
    archive_atoms(geometry);
    say("Getting coordinates OK");
    say("Getting QM energy...");

    std::vector<std::string> entries;
    std::vector<std::string> pieces;
    std::map<std::string, std::string> values;
    clib::split_to_words(results, "\\", &entries);
    for (const std::string& entry : entries) {
      clib::split_to_words(entry, "=", &pieces);
      if (pieces.size() >= 2) values[pieces[0]] = pieces[1];
    }
    const auto hf = values.find("HF");
    if (hf == values.end()) {
      in_.voice().fault("");
      throw std::runtime_error("ERROR No energy in archive");
    }
    g_._qm_energy = word_as_real(hf->second, "the archive energy") * g_._hartree_to_ev;
    g_._has_qm_energy = true;
    say("  QM energy: " + in_default_format(g_._qm_energy) + " eV");
    say("Getting QM energy OK");
  }

  // Cartesian atoms "label,[extra,]x,y,z". A geometry in another form (a
  // Z-matrix with fewer pieces or variable names) leaves the atoms as they
  // are.
  void archive_atoms(const std::string& geometry) {
    std::vector<std::string> fields;
    std::vector<std::string> pieces;
    clib::split_to_words(geometry, "\\", &fields);
    std::vector<QMAtom> atoms;
    for (std::size_t f = 1; f < fields.size(); ++f) {
      clib::split_to_words(fields[f], ",", &pieces);
      QMAtom atom;
      const std::size_t m = pieces.size();
      if (m < 4 || !clib::leading_real(pieces[m - 3], &atom.x) ||
          !clib::leading_real(pieces[m - 2], &atom.y) || !clib::leading_real(pieces[m - 1], &atom.z)) {
        say("  Archive geometry is not in Cartesian form; atoms not read");
        return;
      }
      atom.label = pieces[0];
      atoms.push_back(atom);
    }
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      if (g_.hasQMAtoms() && i < g_._qm_atoms.size()) {
        QMAtom& old = *g_._qm_atoms[i];
        old.label = atoms[i].label;
        old.x = atoms[i].x;
        old.y = atoms[i].y;
        old.z = atoms[i].z;
      } else {
        g_._qm_atoms.push_back(std::make_unique<QMAtom>(atoms[i]));
      }
    }
    g_._has_qm_atoms = true;
  }

  // "... Self energy of the charges = <word> <energy> ...": the second word.
  void self_energy() {
    std::vector<std::string> pieces;
    clib::split_to_words(line_, "=", &pieces);
    if (pieces.size() < 2) return;
    split(pieces[1]);
    if (words_.size() < 2) return;
    g_._self_energy = single_double(words_[1], __LINE__, here()) * g_._hartree_to_ev;
    g_._has_self_energy = true;
    say("  Self energy: " + in_default_format(g_._self_energy) + " eV");
  }

  void atom_count() {
    split(line_);
    if (words_.size() < 2) return;
    g_._number_of_atoms = single_int(words_[1], __LINE__, here());
    g_._has_number_of_atoms = true;
  }

  // A line whose words after the first are not all numbers is no mass line.
  void mass_line() {
    split(line_);
    std::vector<double> masses;
    for (std::size_t k = 1; k < words_.size(); ++k) {
      double mass = 0.0;
      if (!clib::leading_real(words_[k], &mass)) return;
      masses.push_back(mass);
    }
    g_._atomic_weights.insert(g_._atomic_weights.end(), masses.begin(), masses.end());
    if (g_._atomic_weights.size() == static_cast<std::uint64_t>(g_._number_of_atoms))
      g_._has_atomic_weights = true;
  }

  // Two lines passed over, then "Atom <i> has atomic number <Z> and mass <m>"
  // per atom. A line without a number as its ninth word ends the table early.
  void thermochemistry() {
    next_line(line_);
    next_line(line_);
    for (std::int64_t atom = 0; atom < g_._number_of_atoms && !ended_; ++atom) {
      next_line(line_);
      clib::trim(line_);
      split(line_);
      double mass = 0.0;
      if (words_.size() < 9 || !clib::leading_real(words_[8], &mass)) break;
      g_._atomic_weights.push_back(mass);
    }
    g_._has_atomic_weights = true;
  }

  // An energy as the standard stream writes a double by default.
  static std::string in_default_format(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }

  Gaussian& g_;
  detail::LineReader& in_;
  const detail::Lines lines_;  // all lines of the log
  bool ended_ = false;
  std::string line_;
  std::vector<std::string> words_;
  std::vector<int> columns_;

  // The rows of the block being read, named for conversion.
  detail::ColumnRows rows_;
  clib::Matrix* unfinished_ = nullptr;
};

enum class LogEnd { kUnreadable, kIncomplete, kComplete };

// Blank for the completeness test. A carriage return counts as blank so that
// a log with CRLF line ends may end in empty lines too.
inline bool is_end_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the last non-blank line of the file holds the normal-termination
// text. The last byte of the file is never examined (it is the final line
// end of a complete log). Only the tail of the file is read, enlarged until
// it holds the whole last line.
LogEnd check_log_end(const std::string& name) {
  // A pipe or device has no end to look at (and might block the open).
  struct stat st {};
  bool not_regular = false;
  const int fd = open_regular_for_reading(name.c_str(), st, not_regular);
  if (fd < 0) return LogEnd::kUnreadable;
  const struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const off_t size = st.st_size;
  off_t chunk = 64 * 1024;
  std::string tail;
  for (;;) {
    const off_t start = size > chunk ? size - chunk : 0;
    tail.resize(static_cast<std::size_t>(size - start));
    if (::pread(fd, &tail[0], tail.size(), start) != static_cast<ssize_t>(tail.size())) return LogEnd::kUnreadable;

    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(tail.size()) - 2;
    while (i >= 0 && is_end_blank(tail[static_cast<std::size_t>(i)])) --i;
    const std::size_t feed = i < 0 ? std::string::npos : tail.rfind('\n', static_cast<std::size_t>(i));
    if (start > 0 && (i < 0 || feed == std::string::npos)) {
      chunk *= 2;  // the last line, or the last non-blank byte, lies further back
      continue;
    }
    if (i < 0) return LogEnd::kIncomplete;
    const std::size_t begin = feed == std::string::npos ? 0 : feed + 1;
    std::size_t end = tail.find('\n', static_cast<std::size_t>(i));
    if (end == std::string::npos) end = tail.size();
    const bool complete =
        tail.substr(begin, end - begin).find("Normal termination of Gaussian") != std::string::npos;
    return complete ? LogEnd::kComplete : LogEnd::kIncomplete;
  }
}

}  // namespace

namespace {

// Both the completeness test and the parse itself may find the log unreadable.
bool report_unopened_log(const detail::Voice& voice, const std::string& name) {
  voice.fault("");
  voice.fault("Failed to open GAUSSIAN log file: " + name + detail::unopened_reason(name));
  return false;
}

}  // namespace

bool Gaussian::CheckLogFile(const std::string& name) {
  const detail::Voice voice = this->voice(name);
  switch (check_log_end(name)) {
    case LogEnd::kUnreadable:
      return report_unopened_log(voice, name);
    case LogEnd::kIncomplete:
      // Said whatever `_verbose` says: a cut log is the commonest reason
      // why a run cannot go on, and the caller's message names no reason.
      voice.fault("GAUSSIAN: " + _log_file_name + " is incomplete");
      return false;
    case LogEnd::kComplete:
      break;
  }
  return true;
}

bool Gaussian::ParseLogFile(const std::string& name) {
  begin_log_file(name);
  const detail::Voice voice = this->voice(_log_file_name);
  voice.progress_flushed("Parsing Gaussian log file " + _log_file_name + "...");
  if (!CheckLogFile(_log_file_name)) return false;

  detail::LineReader in(voice);
  if (!in.is_open()) return report_unopened_log(voice, name);
  try {
    LogScanner(*this, in).run();
  } catch (const detail::ReportedFault&) {
    return false;
  }
  voice.progress_flushed("Done Parsing Gaussian log file OK\n");
  return true;
}

}  // namespace qm
