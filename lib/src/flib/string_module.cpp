/*
 * Works on blank-padded text buffers: expands integer lists such as "1,3-5", counts and replaces
 * substrings, changes case and picks out words. The list routines share one path: commas become
 * blanks, the text is split into words, and each word is read as an integer or a range and handed
 * to a callback. Counting and replacing look at the text up to its last non-blank character, so
 * padding is not taken for content.
 */
#include "flib/string_module.h"

#include <algorithm>
#include <cstring>

#include "recio/recio.h"

namespace flib {
namespace {

char upcase(char ch) {
  // strchr also finds the terminating zero of its text, so a zero character is kept out of the
  // lookup. Characters not in lower_case come back unchanged.
  const char* p = ch != '\0' ? std::strchr(lower_case, ch) : nullptr;
  return p ? upper_case[p - lower_case] : ch;
}

// The list's words: commas turned into blanks, then read free-format.
std::vector<std::string> list_words(const std::string& c) {
  // work is as long as c, so swapping one character for another cuts nothing. For a blank list
  // str_replace gives -1 and leaves work untouched; its initial blanks then yield no words.
  std::string work(c.size(), ' ');
  int info = 0;
  str_replace(",", " ", c, work, info);
  std::vector<std::string> words(static_cast<std::size_t>(number_of_words(work)), std::string(c.size(), ' '));
  if (!words.empty()) recio::read_free(work, {words});
  return words;
}

// Calls range(first, last) for every word of the list, in order (a single
// integer v as range(v, v)); range returns false to stop early.
template <typename Range>
void walk_list(const std::string& c, Range range) {
  for (std::string& word : list_words(c)) {
    int first = 0, last = 0;
    // A minus separates two numbers and is not read as a sign: "4-7" becomes "4 7" and is read as
    // first = 4, last = 7.
    if (word.find('-') == std::string::npos) {
      recio::read_free(word, {first});
      last = first;
    } else {
      for (char& ch : word)
        if (ch == '-') ch = ' ';
      recio::read_free(word, {first, last});
    }
    if (!range(first, last)) return;
  }
}

}  // namespace

int l64() { return 18; }

// The minus sign counts as a character: -12 gives 3.
int len_number(int i) { return static_cast<int>(std::to_string(i).size()); }

int number_of_lspace(const std::string& c) {
  const std::size_t p = c.find_first_not_of(' ');
  return p == std::string::npos ? 0 : static_cast<int>(p);
}

std::string tab2space(const std::string& c, int n) {
  // Computed in 64 bits, since the product may exceed int. With n = 4 the three characters a, tab,
  // b give a buffer of 12: "a", four blanks, "b" and six blanks of padding.
  const long long len = static_cast<long long>(c.size()) * n;
  if (len <= 0) return "";
  std::string out;
  out.reserve(static_cast<std::size_t>(len));
  for (char ch : c) {
    if (ch == '\t')
      out.append(static_cast<std::size_t>(n), ' ');
    else
      out += ch;
  }
  return assign(out, static_cast<std::size_t>(len));
}

std::string substr(const std::string& c, const std::string& a, const std::string& b) {
  // The result length is a product, so an empty b gives an empty text. Replacing "-" by "--" in
  // "a-b" gives "a--b" padded to 6. Inserted text is not searched again, unlike in str_replace.
  const std::size_t len = c.size() * b.size();
  const std::size_t t = static_cast<std::size_t>(len_trim(c));
  const std::size_t la = a.size();
  std::string out;
  for (std::size_t i = 0; i < t && out.size() < len;) {
    if (la > 0 && i + la <= t && c.compare(i, la, a) == 0) {
      out += b;
      i += la;
    } else {
      out += c[i++];
    }
  }
  return assign(out, len);
}

void get_list_elements(const std::string& c, int n, std::vector<int>& idx) {
  // Limited by both n and the size of idx, which is not extended; elements beyond the list's
  // numbers keep their values.
  const std::size_t room = n > 0 ? std::min(static_cast<std::size_t>(n), idx.size()) : 0;
  if (room == 0) return;
  std::size_t k = 0;
  walk_list(c, [&](int first, int last) {
    // A range that runs downwards, such as "5-3", adds nothing. For "1,3-5" and room 3 the result
    // is 1, 3, 4, and the false returned then stops the walk.
    for (long v = first; v <= last && k < room; ++v) idx[k++] = static_cast<int>(v);
    return k < room;
  });
}

void get_list_number(const std::string& c, int& n) {
  long long count = 0;
  walk_list(c, [&](int first, int last) {
    // "1,3-5" counts 1 + 3 = 4. Downward ranges are left out as in get_list_elements, so the count
    // can be used to size idx.
    if (last >= first) count += static_cast<long long>(last) - first + 1;
    return true;
  });
  n = static_cast<int>(std::min<long long>(count, 2147483647));
}

int number_of_chars(const std::string& words, const std::string& a) {
  const std::size_t t = static_cast<std::size_t>(len_trim(words));
  const std::size_t la = a.size();
  if (la == 0 || t == 0 || la > t) return 0;
  int count = 0;
  for (std::size_t i = 0; i < t;) {
    // The comparison may reach past t into the padding, so a pattern ending in a blank also
    // matches at the last word. Matches do not overlap: "aa" is found once in "aaa".
    if (i + la <= words.size() && words.compare(i, la, a) == 0) {
      ++count;
      i += la;
    } else {
      ++i;
    }
  }
  return count;
}

int number_of_words(const std::string& words) {
  const int t = len_trim(words);
  int count = 0;
  // A word is counted at its first character, a non-blank at the start or after a blank, so runs
  // of blanks add nothing.
  for (int k = 0; k < t; ++k)
    if (words[k] != ' ' && (k == 0 || words[k - 1] == ' ')) ++count;
  return count;
}

std::string strupcasefirst(const std::string& input_string) {
  std::string out = input_string;
  if (!out.empty()) out[0] = upcase(out[0]);
  return out;
}

std::string strupcase(const std::string& input_string) {
  std::string out = input_string;
  for (char& ch : out) ch = upcase(ch);
  return out;
}

std::string last_word(const std::string& input_string) {
  const std::string work = adjustl(input_string);
  const std::size_t t = static_cast<std::size_t>(len_trim(work));
  if (t == 0) return std::string(input_string.size(), ' ');
  // The search starts at the last non-blank character, so padding is not taken for the separator.
  // Without a blank the text is one word, already moved to the left.
  const std::size_t k = work.rfind(' ', t - 1);
  if (k == std::string::npos) return work;
  return assign(work.substr(k + 1, t - k - 1), input_string.size());
}

void str_replace(const std::string& pattern, const std::string& replacement, const std::string& source,
                 std::string& target, int& info) {
  const std::size_t la = pattern.size();
  const std::size_t lb = replacement.size();
  const std::size_t lc = static_cast<std::size_t>(len_trim(source));
  info = 0;
  // A replacement that holds the pattern would be found again for ever.
  if (la == 0 || lb == 0 || lc == 0 || replacement.find(pattern) != std::string::npos) {
    // target is not touched on this path, so a caller sees its old contents together with -1.
    info = -1;
    return;
  }
  const std::size_t len = target.size();
  target = assign(source, len);
  std::size_t ld = lc;
  // Each round searches from the start again, so a match formed by a replacement and its
  // neighbours is replaced too: "ab" to "b" turns "aabc" into "abc" and then "bc".
  for (;;) {
    const std::size_t found = target.find(pattern);
    if (found == std::string::npos) {
      info = 0;
      return;
    }
    const std::size_t idx = found + 1;  // 1-based
    info = static_cast<int>(idx);
    // True when the match reaches the last non-blank character, so no tail has to be kept. info
    // then stays at the match's position: replacing "," by a blank in "1," gives 2, in "1,3" it
    // gives 0.
    if (idx + la > ld) {
      target = assign(target.substr(0, idx - 1) + replacement, len);
      return;
    }
    // The tail runs from behind the match to position ld. A longer replacement may push text
    // beyond len, where it is cut, so ld is measured anew.
    target = assign(target.substr(0, idx - 1) + replacement + target.substr(idx + la - 1, ld - (idx + la) + 1), len);
    ld = static_cast<std::size_t>(len_trim(target));
  }
}

}  // namespace flib
