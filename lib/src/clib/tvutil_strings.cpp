/*
 * Offers small text helpers of three kinds: in-place edits of C strings and std::string,
 * printf-style formatting into a std::string, and splitting into words. The in-place functions
 * only shorten or replace, so a caller's buffer never has to grow, but it must be writable. Both
 * formatters run vsnprintf more than once when needed and give each extra pass its own copy of the
 * arguments. The splitting functions check their input and leave the work to split_to_words.
 */
#include "clib/tvutil_strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "clib/trim_chars.h"

namespace {

bool is_word_end(char c) { return c == '\t' || c == '\n' || c == ' '; }
// Wider than is_word_end: codes 8 to 13 also take in backspace, vertical tab, form feed and
// carriage return.
bool is_rest_blank(char c) { return c == ' ' || (c >= 8 && c <= 13); }

void replace_chars(char* s, const char* from, char to) {
  if (s == nullptr) return;
  for (; *s != '\0'; ++s) {
    if (std::strchr(from, *s) != nullptr) *s = to;
  }
}

}  // namespace

std::string RemoveWhiteSpaceUnderscore(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != ' ' && c != '_') out += c;
  }
  return out;
}

void ReplaceSlashWithUnderscore(char* s) { replace_chars(s, "/\\", '_'); }

void ReplaceSlashWithUnderscore(std::string& s) {
  std::replace_if(s.begin(), s.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
}

void ReplaceBackSlashWithSlash(char* s) { replace_chars(s, "\\", '/'); }

std::string base_filename(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Cuts the first word off in place. "  run  a b  " returns "run" and leaves *s at "a b". Both
// pointers refer to the caller's buffer, which must outlive them.
char* strhed(char** s) {
  if (s == nullptr || *s == nullptr) return nullptr;
  char* p = *s;
  while (is_word_end(*p)) ++p;
  // With no word left, the result is an empty string rather than null, so a caller looping over
  // words must test the first character.
  if (*p == '\0') {
    *s = p;
    return p;
  }
  char* word = p;
  while (*p != '\0' && !is_word_end(*p)) ++p;
  char* rest = p;
  if (*p != '\0') {
    *p = '\0';
    rest = p + 1;
  }
  while (is_rest_blank(*rest)) ++rest;
  char* end = rest + std::strlen(rest);
  while (end > rest && is_rest_blank(end[-1])) --end;
  *end = '\0';
  *s = rest;
  return word;
}

std::string& sg_triml(std::string& s) { return clib::detail::erase_leading(s, "\t \"'"); }

std::string& sg_trimr(std::string& s) { return clib::detail::erase_trailing(s, "\t\n\r \"'"); }

std::string& sg_trim(std::string& s) {
  sg_trimr(sg_triml(s));
  // Blanks inside the text go as well: "a b" becomes "ab".
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

bool iequals(const std::string& a, const std::string& b) { return clib::strcaseequal(a, b); }

void morphNumericString(char* text, int decimals) {
  if (text == nullptr) return;
  char* point = std::strchr(text, '.');
  if (point == nullptr) return;
  // Digits are cut, not rounded: "1.999" with 2 decimals gives "1.99". Trailing zeros go next, and
  // then a bare point: "3.14000" with 4 gives "3.14", "2.000" gives "2". A negative count acts as
  // 0.
  const std::size_t keep = static_cast<std::size_t>(std::max(decimals, 0));
  if (std::strlen(point + 1) > keep) point[1 + keep] = '\0';
  char* end = point + std::strlen(point);  // the NUL
  while (end - 1 > point && end[-1] == '0') *--end = '\0';
  if (end - 1 == point) *point = '\0';
}

// Compares the two texts from their first characters and does not search. It returns 1 for a match
// over n characters or up to a common end, and also for n <= 0.
int strcasestr_n(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return 0;
    if (a[i] == '\0') return 1;  // both ended here
  }
  return 1;
}

std::string formatStringV(const char* format, va_list args) {
  char local[1024];
  // vsnprintf uses up the list it is given, so each attempt gets a fresh copy and args stays
  // usable for the next.
  va_list attempt;
  va_copy(attempt, args);
  int r = std::vsnprintf(local, sizeof local, format, attempt);
  va_end(attempt);
  if (r >= 0 && static_cast<std::size_t>(r) < sizeof local) return std::string(local);

  std::vector<char> heap;
  std::size_t size = sizeof local;
  while (size < kFormatStringMaxBytes) {
    // A non-negative r is the full length needed, so 3000 asks for 3001 bytes and the next pass
    // fits unless the cap is lower. A negative r tells no length, and the size doubles instead.
    size = r >= 0 ? static_cast<std::size_t>(r) + 1 : size * 2;
    size = std::min(size, kFormatStringMaxBytes);
    heap.assign(size, '\0');
    va_copy(attempt, args);
    r = std::vsnprintf(heap.data(), size, format, attempt);
    va_end(attempt);
    if (r >= 0 && static_cast<std::size_t>(r) < size) break;
  }
  // At the cap: the text cut there, or what the failing formatter wrote.
  return std::string(heap.data());
}

std::string formatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatStringV(format, args);
  va_end(args);
  return text;
}

std::string format_string(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  // The first pass writes nothing and only measures; the second fills a buffer of exactly that
  // length plus the NUL.
  const int r = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (r < 0) {
    va_end(args);
    throw std::logic_error("Error during formatting.");
  }
  std::vector<char> buf(static_cast<std::size_t>(r) + 1, '\0');
  std::vsnprintf(buf.data(), buf.size(), format, args);
  va_end(args);
  return std::string(buf.data());
}

std::uint64_t FNW_hash(const char* text) {
  std::uint64_t h = 2166136261u;
  for (const char* p = text; *p != '\0'; ++p) {
    h *= 16777619u;
    // The signed step extends bytes from 0x80 up through all 64 bits, whatever the platform's
    // plain char is. Changing it, or the multiply-then-xor order, changes the hashes. An empty
    // text returns the starting value.
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*p)));
  }
  return h;
}

std::vector<std::string> split_string_dl(std::string text, char delimiter) {
  std::vector<std::string> fields;
  split_to_words(std::move(text), std::string(1, delimiter), &fields);
  return fields;
}

namespace {

int tokenize_runs(std::vector<std::string>& tokens, const char* text, std::size_t length,
                  const char* delimiters) {
  // An empty delimiter set counts as handled: the result is 1 with no tokens.
  if (*delimiters == '\0') return 1;
  split_to_words(std::string(text, length), delimiters, &tokens);
  return 1;
}

}  // namespace

int tokenize(std::vector<std::string>& tokens, const std::string& text, const char* delimiters) {
  // Cleared before the checks, so a refused call leaves no old tokens. The text must therefore not
  // be an element of tokens.
  tokens.clear();
  if (delimiters == nullptr || text.empty()) return 0;
  return tokenize_runs(tokens, text.data(), text.size(), delimiters);
}

int tokenize(std::vector<std::string>& tokens, const char* text, const char* delimiters) {
  tokens.clear();
  // Unlike the std::string overload, an empty text is accepted here and returns 1; only null
  // pointers give 0.
  if (text == nullptr || delimiters == nullptr) return 0;
  return tokenize_runs(tokens, text, std::strlen(text), delimiters);
}

bool isAlphabetical(std::string text) {
  // all_of is true for an empty range, hence the separate test. The cast is needed because isalpha
  // is undefined for negative values other than EOF.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
  });
}
