// General helpers of the utility library: splitting and trimming texts,
// case-insensitive comparison, replacing, rounding, taking file names apart,
// and plain-text writers for a square matrix and a vector.
//
// None of these keep state between calls: they touch only their arguments,
// so worker threads may call them at the same time on different data.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <vector>

namespace clib {

// Clears `words`, then appends every maximal run of characters of `text`
// that holds none of the characters of `delimiters`. Runs of delimiters count
// as one separator; no word is empty. An empty delimiter set gives the whole
// text as one word (none for an empty text).
void split_to_words(std::string text, std::string delimiters, std::vector<std::string>* words);

// Clears `words`, then appends the words of `text`, each ended by the next
// occurrence of the whole `delimiter` string. The start of every word skips
// all characters that occur in `delimiter`, so words are never empty.
// An empty delimiter gives the whole text as one word (none for an empty text).
void split_to_words(std::string text, std::string delimiter, std::list<std::string>* words);

// The white-space separated words of `text` (as a stream's word extraction
// gives them).
std::vector<std::string> split_string(std::string text);

// The fields of `text` between occurrences of `delimiter`, empty fields
// included, except that a delimiter at the very end adds no empty field.
std::vector<std::string> split_string(const std::string& text, char delimiter);

// Left: blanks and tabs. Right: blanks, tabs, line feeds, carriage returns.
std::string& triml(std::string& s);
std::string& trimr(std::string& s);
std::string& trim(std::string& s);  // triml, then trimr

// The same sets on NUL-terminated buffers, changed in place; a null buffer is
// left alone. `c_trimr` never clears the first character.
void c_triml(char* s);
void c_trimr(char* s);
void c_trim(char* s);

// Equal ignoring the case of the letters A to Z.
bool strcaseequal(const std::string& a, const std::string& b);
// Both have at least n characters and their first n agree ignoring case.
bool strcaseequal(const std::string& a, const std::string& b, std::size_t n);

// Replaces every occurrence of `search` in `data`; the inserted text is not
// searched again. An empty `search` leaves `data` unchanged.
void findAndReplaceAll(std::string& data, std::string search, std::string replacement);

// Nearest integer, halves away from zero. NaN gives 0; values beyond the int
// range give the nearest end of the range.
int nint(double x);

// `name` without the last extension of its file part (the text after the last
// "/"); a dot in a directory part is not an extension. Unchanged when the
// file part holds no dot.
std::string remove_filename_extension(const std::string& name);
// The text after the last "/"; a name without "/" is its own file name.
std::string getFileName(const std::string& path);
// The text before the last "/"; empty when the path holds no "/".
std::string getPath(const std::string& path);

// Writes the n x n matrix m (n row pointers) to `path` in column blocks of k
// (all columns in one block when k < 1). Ends the process with status 1 when
// the file cannot be created.
void output_matrix(double** m, int n, int k, const char* path);
// Writes v[0..n-1] with "%14.7f", k values a line (all on one line when
// k < 1), and one more line end after the last. Ends the process with status
// 1 when the file cannot be created.
void output_vector(double* v, int n, int k, const char* path);

// x in exponent notation with `precision` digits after the point and the
// letter D as exponent marker, e.g. 1.235000D+02; no padding is kept.
std::string FortranFormat(const double& x, int width, int precision);

}  // namespace clib
