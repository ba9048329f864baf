// Words of 80-column records, as the input and basis files use them: a word
// is a maximal run of non-blank characters (only the blank separates words;
// a comma or a tab belongs to the word). Letters are compared after
// upper-casing a to z only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor {

inline constexpr int kRecordLength = 80;

// The words of a record, in order.
std::vector<std::string_view> record_words(std::string_view line);

// STR with a..z upper-cased, cut or blank-padded to len characters.
std::string ucc(std::string_view str, std::size_t len);

// Whether some word of LINE has its first three characters (blank-padded),
// upper-cased, equal to STR (blank-padded to three). For STR "END" a record
// with no word at all matches too.
bool finstr(std::string_view line, std::string_view str);

// The first three characters of a word, blank-padded and upper-cased.
std::string word_key(std::string_view word);

}  // namespace vantor
