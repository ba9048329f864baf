// Splitting, trimming, comparing and replacing texts.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "clib/clib_utils.h"
#include "clib/trim_chars.h"

namespace clib {

namespace {

constexpr const char* kLeftTrimSet = " \t";
constexpr const char* kRightTrimSet = " \t\n\r";

// strchr also finds the NUL that ends the set, so without the first test '\0' would count as a
// member.
bool in_set(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// tolower is defined only for unsigned char values and EOF; a negative char passed directly would
// be undefined behaviour.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Appends the words of `text`: each starts at the next character outside
// `skip` and ends where `find_end(text, start)` says (npos: the end of text).
template <class FindEnd, class Words>
void append_words(const std::string& text, const std::string& skip, FindEnd find_end,
                  Words* words) {
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = text.find_first_not_of(skip, pos);
    if (start == std::string::npos) return;
    const std::size_t end = find_end(text, start);
    // With `end` at npos the count is still at least what remains, and substr stops at the end of
    // the text.
    words->push_back(text.substr(start, end - start));
    if (end == std::string::npos) return;
    // `pos` rests on the delimiter itself, which the next find_first_not_of skips. Both callers
    // search for delimiters made of `skip` characters, and `start` is outside that set, so `end`
    // lies beyond `start` and each round advances.
    pos = end;
  }
}

}  // namespace

void split_to_words(std::string text, std::string delimiters, std::vector<std::string>* words) {
  words->clear();
  append_words(
      text, delimiters,
      [&](const std::string& t, std::size_t start) { return t.find_first_of(delimiters, start); },
      words);
}

void split_to_words(std::string text, std::string delimiter, std::list<std::string>* words) {
  words->clear();
  if (delimiter.empty()) {
    // Nothing could ever end a word: the whole text is the one word.
    if (!text.empty()) words->push_back(text);
    return;
  }
  // Only the whole delimiter ends a word, but any of its characters is skipped before one. With
  // "ab", the text "xaabyb" gives "xa" (match at 2), then skips to the y at 4 and gives "yb".
  append_words(
      text, delimiter,
      [&](const std::string& t, std::size_t start) { return t.find(delimiter, start); }, words);
}

std::vector<std::string> split_string(std::string text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) {
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// getline reports an empty field between two delimiters but nothing after a final one: "a,,b,"
// with ',' gives "a", "" and "b". An empty text gives no fields.
std::vector<std::string> split_string(const std::string& text, char delimiter) {
  std::istringstream in(text);
  std::vector<std::string> fields;
  std::string field;
  while (std::getline(in, field, delimiter)) fields.push_back(field);
  return fields;
}

std::string& triml(std::string& s) { return detail::erase_leading(s, kLeftTrimSet); }

std::string& trimr(std::string& s) { return detail::erase_trailing(s, kRightTrimSet); }

std::string& trim(std::string& s) { return trimr(triml(s)); }

void c_triml(char* s) {
  if (s == nullptr) return;
  const std::size_t skip = std::strspn(s, kLeftTrimSet);
  // The ranges overlap, hence memmove; the extra 1 carries the terminating NUL along.
  if (skip > 0) std::memmove(s, s + skip, std::strlen(s + skip) + 1);
}

void c_trimr(char* s) {
  if (s == nullptr) return;
  const std::size_t n = std::strlen(s);
  // The test comes before the decrement, so i runs from n - 1 down to 1: "\n\n" is left as "\n",
  // and an empty text never enters the loop.
  for (std::size_t i = n; i-- > 1;) {
    if (!in_set(s[i], kRightTrimSet)) break;
    s[i] = '\0';
  }
}

void c_trim(char* s) {
  c_triml(s);
  c_trimr(s);
}

bool strcaseequal(const std::string& a, const std::string& b) {
  // Equal sizes are checked first, since the call with a length compares only a prefix.
  return a.size() == b.size() && strcaseequal(a, b, a.size());
}

bool strcaseequal(const std::string& a, const std::string& b, std::size_t n) {
  // This keeps the indexing below in range; n = 0 passes and counts as equal.
  if (n > a.size() || n > b.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void findAndReplaceAll(std::string& data, std::string search, std::string replacement) {
  if (search.empty()) return;  // every position would match without progress
  std::size_t pos = data.find(search);
  while (pos != std::string::npos) {
    data.replace(pos, search.size(), replacement);
    // Searching resumes behind the inserted text, so replacing "a" with "aa" ends: "aba" becomes
    // "aaba", then "aabaa".
    pos = data.find(search, pos + replacement.size());
  }
}

int nint(double x) {
  if (std::isnan(x)) return 0;
  // The half is added away from zero because the cast drops the fraction: 2.5 becomes 3.0 and
  // gives 3, -2.5 becomes -3.0 and gives -3.
  const double r = x >= 0 ? x + 0.5 : x - 0.5;
  // Both ends are tested before the cast, as converting a double outside the int range is
  // undefined; infinities end here too.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);  // truncates toward zero
}

std::string FortranFormat(const double& x, int width, int precision) {
  std::ostringstream out;
  if (x >= 0) out << ' ';
  out << std::scientific << std::setprecision(precision) << std::setw(width) << x;
  std::string text = out.str();
  for (char& c : text) {
    if (c == 'e') c = 'D';
  }
  // The blank put before a non-negative number and the padding from setw are both trimmed off, so
  // `width` does not change the result.
  return trim(text);
}

}  // namespace clib
