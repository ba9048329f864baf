/*
 * Cuts a record into views of its words and compares them by a three-character, blank-padded,
 * upper-cased key; ucc makes both that key and fixed-width text.
 */
#include "vantor/text_words.h"

namespace vantor {

// The views point into the characters of line itself, so the caller must keep those alive.
std::vector<std::string_view> record_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && line[k] == ' ') ++k;
    const std::size_t start = k;
    while (k < line.size() && line[k] != ' ') ++k;
    if (k > start) words.push_back(line.substr(start, k - start));
  }
  return words;
}

std::string ucc(std::string_view str, std::size_t len) {
  std::string out(len, ' ');
  for (std::size_t k = 0; k < len && k < str.size(); ++k) {
    const char c = str[k];
    out[k] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return out;
}

std::string word_key(std::string_view word) { return ucc(word, 3); }

bool finstr(std::string_view line, std::string_view str) {
  const std::string key = std::string(str.substr(0, 3)) + std::string(str.size() < 3 ? 3 - str.size() : 0, ' ');
  const auto words = record_words(line);
  if (words.empty() && ucc(key, 3) == "END") return true;
  // Only the words are upper-cased here, so STR must come in capitals.
  for (std::string_view w : words)
    if (word_key(w) == key) return true;
  return false;
}

}  // namespace vantor
