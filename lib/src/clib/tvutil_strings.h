// String helpers of the utility source: cleaning names, the base name of a
// path, quote-aware trimming, case-insensitive comparison, shortening number
// texts, printf-style formatting into a string, a 64-bit string hash and
// cutting texts into tokens. None keeps state between calls.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clib/global_strings.h"

// The text without any blank or underscore.
std::string RemoveWhiteSpaceUnderscore(const std::string& s);
// Every "/" and every backslash becomes "_" (a null buffer is left alone).
void ReplaceSlashWithUnderscore(char* s);
void ReplaceSlashWithUnderscore(std::string& s);
// Every backslash becomes "/" (a null buffer is left alone).
void ReplaceBackSlashWithSlash(char* s);

// Everything after the last "/" or backslash; the whole text when it holds
// neither.
std::string base_filename(const std::string& path);

// Cuts the first word (ended by tab, line feed or blank) off the text *s in
// place and returns it; *s moves on to the rest, trimmed at both ends of
// blanks and the characters 8 to 13. On a text of separators only the word is
// empty and *s points at the end.
char* strhed(char** s);

// Left: tabs, blanks, double and single quotes. Right: the same and line
// feeds and carriage returns. sg_trim also removes every blank inside.
std::string& sg_triml(std::string& s);
std::string& sg_trimr(std::string& s);
std::string& sg_trim(std::string& s);

// Same length and equal ignoring the case of the letters A to Z.
bool iequals(const std::string& a, const std::string& b);

// Shortens a decimal number text in place to at most `decimals` digits behind
// the first point, then drops trailing zeros and a trailing point; the
// integer part is never shortened. A negative count counts as 0.
void morphNumericString(char* text, int decimals);

// 1 when the first n characters of a and b agree ignoring case (or both
// texts end together before that, or n < 1), else 0.
int strcasestr_n(const char* a, const char* b, int n);

// The largest buffer formatStringV grows to; longer results are cut to
// kFormatStringMaxBytes - 1 characters.
inline constexpr std::size_t kFormatStringMaxBytes = std::size_t{16} << 20;

// printf-style formatting into a new string. Results shorter than 1024 bytes
// need no heap buffer. A formatter error makes the buffer double, up to
// kFormatStringMaxBytes, after which the text formatted so far is returned.
std::string formatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, sized by a measuring pass; throws std::logic_error when the
// formatter reports an error.
std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 64-bit hash: h = 2166136261; per byte h = h * 16777619, then h ^= the byte
// taken as a signed char widened to 64 bits.
std::uint64_t FNW_hash(const char* text);

// The non-empty fields of `text` between occurrences of `delimiter`.
std::vector<std::string> split_string_dl(std::string text, char delimiter);

// Fills `tokens` with the maximal runs of characters that are not in
// `delimiters`. Returns 0 (no tokens) for null delimiters or an empty
// string, else 1; an empty delimiter text gives 1 and no tokens.
int tokenize(std::vector<std::string>& tokens, const std::string& text, const char* delimiters);
// As above; 0 only for a null text or null delimiters (an empty text gives 1).
int tokenize(std::vector<std::string>& tokens, const char* text, const char* delimiters);

// Not empty and every character a letter.
bool isAlphabetical(std::string text);
