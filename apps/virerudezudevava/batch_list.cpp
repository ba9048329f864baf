/*
 * Reads a batch file into a BatchList: a group count, then for each group its size and that many
 * entry lines. ListReader hands out the lines and counts them, so that a refusal can name the line
 * at fault, and the helpers turn words into numbers or throw RunFailure. The two positions of an
 * entry also select its adjustments from the HOMO and LUMO lists, which the caller must have
 * ready. The first fault ends the reading by exception, so no partial list is returned; lines
 * after the last announced entry are not read.
 */
#include "batch_list.h"

#include <iostream>
#include <sstream>

#include "adjustment_lists.h"
#include "clib/number_rules.h"
#include "clib/tvutil_files.h"
#include "clib/tvutil_strings.h"
#include "run_failure.h"
#include "shown_text.h"

namespace vv {

namespace {

// Holds the whole text in memory. A file that cannot be read is only noted by the constructor, so
// not_regular() and is_open() are to be asked before the first next().
class ListReader {
 public:
  // A pipe would block the run, a device feed it without end: only a
  // regular file is read, tested and read through one open.
  explicit ListReader(const std::string& path) : path_(path) {
    std::string text;
    opened_ = read_regular_file(path.c_str(), text, not_regular_);
    in_.str(std::move(text));
  }

  bool is_open() const { return opened_; }
  bool not_regular() const { return not_regular_; }
  int line_number() const { return line_number_; }

  // The next line; a file that ends early is refused, since every line the
  // counts announce is needed.
  std::string next(const char* what) {
    std::string line;
    if (!std::getline(in_, line)) {
      throw RunFailure(__LINE__, format_string("Batch file %s ends before line %d (%s)\n",
                                               path_.c_str(), line_number_ + 1, what));
    }
    ++line_number_;
    return line;
  }

 private:
  // A reference, not a copy: the path must outlive the reader.
  const std::string& path_;
  std::istringstream in_;
  bool opened_ = false, not_regular_ = false;
  int line_number_ = 0;
};

// Looks up one adjustment; an empty list gives 0 for every position.
int lookup(const std::vector<int>& list, int position, const char* list_file,
           const std::string& path, int line) {
  // Tested before the range, so without an adjustment list a position of 0 or beyond any list
  // passes.
  if (list.empty()) return 0;
  if (position < 1 || position > static_cast<int>(list.size())) {
    throw RunFailure(__LINE__,
                     format_string("Batch file %s, line %d: position %d is outside the %zu "
                                   "entries of %s\n",
                                   path.c_str(), line, position, list.size(), list_file));
  }
  // Positions count from 1: with the list {0, -1, 2}, position 3 takes index 2 and gives 2.
  return list[static_cast<size_t>(position - 1)];
}

// Checks only that the word is an integer; the range is left to lookup, which knows the length of
// the list.
int position_of(const std::string& word, const std::string& path, int line) {
  int value = 0;
  if (!clib::whole_int(word, &value)) {
    throw RunFailure(__LINE__, format_string("Batch file %s, line %d: position '%s' is not an "
                                             "integer\n",
                                             path.c_str(), line, shown(word).c_str()));
  }
  return value;
}

// A group count or size: one integer of 0 or more on its line.
int count_of(const std::string& text, const char* what, const std::string& path, int line) {
  int value = 0;
  if (!clib::whole_int(text, &value) || value < 0) {
    throw RunFailure(__LINE__, format_string("Batch file %s, line %d: %s must be an integer of 0 or "
                                             "more, found '%s'\n",
                                             path.c_str(), line, what, shown(text).c_str()));
  }
  return value;
}

// Words after the fifth are ignored. For "d a b 1 2" with the HOMO list {0, -1} and an empty LUMO
// list, h1 is 0, h2 is -1, and l1 and l2 are 0.
BatchEntry parse_entry(std::string text, const std::string& path, int line,
                       const std::vector<int>& homo_list, const std::vector<int>& lumo_list) {
  // c_trim is given only the characters and cannot change the string's length, so the resize cuts
  // the string at its terminating null; otherwise the old tail would still be split into words.
  clib::c_trim(text.data());
  text.resize(std::char_traits<char>::length(text.c_str()));
  std::vector<std::string> words;
  clib::split_to_words(text, " \t", &words);
  if (words.size() < 5) {
    throw RunFailure(__LINE__, format_string("Batch file %s, line %d: an entry needs three file "
                                             "names and two positions, found %zu words\n",
                                             path.c_str(), line, words.size()));
  }
  BatchEntry entry;
  entry.line = line;
  entry.dimer = words[0];
  entry.monomer1 = words[1];
  entry.monomer2 = words[2];
  entry.p1 = position_of(words[3], path, line);
  entry.p2 = position_of(words[4], path, line);
  entry.h1 = lookup(homo_list, entry.p1, kHomoAdjustmentFile, path, line);
  entry.h2 = lookup(homo_list, entry.p2, kHomoAdjustmentFile, path, line);
  entry.l1 = lookup(lumo_list, entry.p1, kLumoAdjustmentFile, path, line);
  entry.l2 = lookup(lumo_list, entry.p2, kLumoAdjustmentFile, path, line);
  return entry;
}

}  // namespace

BatchList read_batch_list(const std::string& path, const std::vector<int>& homo_list,
                          const std::vector<int>& lumo_list, bool verbose) {
  ListReader reader(path);
  // Asked before is_open(), since a path that is not a regular file also counts as not opened and
  // would get the less exact message.
  if (reader.not_regular())
    throw RunFailure(__LINE__, format_string("Batch input file %s is not a regular file\n", path.c_str()));
  if (!reader.is_open()) {
    throw RunFailure(__LINE__, format_string("Failed to open batch input file %s\n", path.c_str()));
  }
  if (verbose) std::cout << "Treating batch file: " << base_filename(path) << "...\n";

  BatchList list;
  list.group_count = count_of(reader.next("the group count"), "the group count", path, 1);
  for (int g = 0; g < list.group_count; ++g) {
    // Read in a statement of its own: the arguments of one call have no fixed order of evaluation,
    // and line_number() must be asked after next() has counted the line. The entry lines below
    // follow the same rule.
    const std::string text = reader.next("a group size");
    const int size = count_of(text, "a group size", path, reader.line_number());
    // The entries of all groups go into one flat list, and only these sizes tell where a group
    // ends: sizes 2, 0, 1 mean entries 0 and 1, then an empty group, then entry 2. A size of 0 is
    // therefore stored too.
    list.group_sizes.push_back(size);
    for (int m = 0; m < size; ++m) {
      std::string text = reader.next("an entry line");
      list.entries.push_back(
          parse_entry(std::move(text), path, reader.line_number(), homo_list, lumo_list));
    }
  }
  return list;
}

}  // namespace vv
