// The string module of the routine-style library: lengths of number texts,
// leading blanks, tab expansion, pattern replacement, integer lists with
// ranges, counts of words and patterns, upper case, the last word.
//
// Text arguments and results are fixed-length buffers (see flib/buffer.h):
// a std::string whose size is the buffer's length, blank-padded; positions
// count from 1; integer out-arguments are references.
//
// Integer lists (get_list_number, get_list_elements): words separated by
// blanks or commas; a word is one integer, or, when it holds a minus sign,
// a range "first-last" of ascending integers (empty when last < first).
// Negative numbers cannot be written: '1-3,7 10-8 5' denotes 1 2 3 7 5. A
// word that is not an integer, or a range with fewer than two numbers, ends
// the program through the record-oriented layer's error stop.
#pragma once

#include <string>
#include <vector>

#include "flib/buffer.h"

namespace flib {

inline constexpr const char* lower_case = "abcdefghijklmnopqrstuvwxyz";
inline constexpr const char* upper_case = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The integer 18.
int l64();

// Characters of i in shortest decimal form, a minus sign included.
int len_number(int i);

// Blanks before the first non-blank character; 0 for an all-blank text.
int number_of_lspace(const std::string& c);

// Length len(c) * n: c with every tab replaced by n blanks, blank-padded.
std::string tab2space(const std::string& c, int n);

// Length len(c) * len(b): the trimmed c with every occurrence of a replaced
// by b (trailing blanks of b included), blank-padded. Occurrences of a
// pattern of several characters are taken whole, left to right, without
// overlap; an empty pattern replaces nothing.
std::string substr(const std::string& c, const std::string& a, const std::string& b);

// Fills idx(1..) with the integers the list c denotes, in the order written;
// stops after n elements (or at the end of idx when it holds fewer).
void get_list_elements(const std::string& c, int n, std::vector<int>& idx);

// n = the number of integers the list c denotes.
void get_list_number(const std::string& c, int& n);

// Occurrences of a in the trimmed words, counted without overlap (a window
// may reach into the trailing blanks); 0 for an empty pattern.
int number_of_chars(const std::string& words, const std::string& a);

// Words (runs of non-blank characters) of the trimmed text.
int number_of_words(const std::string& words);

// Length len(input): the input with its first character in upper case.
std::string strupcasefirst(const std::string& input_string);

// Length len(input): every letter a-z in upper case.
std::string strupcase(const std::string& input_string);

// Length len(input): the last blank-separated word.
std::string last_word(const std::string& input_string);

// target = source with every occurrence of pattern replaced; each search
// starts again at position 1, so text formed by a replacement is searched
// too, and an occurrence that reaches the end of the text ends the work.
// info: -1 for an empty pattern or replacement, an all-blank source, or a
// replacement that contains the pattern (target not written); otherwise 0
// when the last search found nothing, or the position of the last
// occurrence when it reached the end of the text.
void str_replace(const std::string& pattern, const std::string& replacement, const std::string& source,
                 std::string& target, int& info);

}  // namespace flib
