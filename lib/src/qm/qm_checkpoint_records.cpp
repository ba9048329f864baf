#include "qm/qm_checkpoint_records.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <string_view>

#include "clib/number_rules.h"

namespace qm::detail {

int Record::count() {
  if (counted_) return count_;
  const std::vector<std::string> words = words_of(line_);
  const std::size_t index = key_.count_word == kLastWord ? words.size() : key_.count_word;
  int value = 0;
  if (faults_ == CountFaults::kNamingTheKey) {
    const bool present = index >= 1 && index <= words.size();
    if (!present || !clib::leading_int(words[index - 1], &value) || value < 0)
      fail(std::string("expected a count after \"") + key_.key + "\", found \"" +
           (present ? words[index - 1] : std::string()) + "\"");
  } else {
    if (!word_int(in_, words, std::max<std::size_t>(index, 1), &value)) throw ReportedFault{};
    if (value < 0) fail("a count must not be negative, found " + std::to_string(value));
  }
  counted_ = true;
  count_ = value;
  return value;
}

int Record::matrix_side() {
  const int n = count();
  if (n > kLargestSquareSide) fail(std::to_string(n) + " basis functions are more than a matrix can hold");
  return n;
}

void Record::integers(std::vector<int>* values) {
  const int stated = count();
  if (stated == 0) return;
  if (!room_or_report(in_, key_.key, stated)) throw ReportedFault{};
  const std::size_t before = values->size();
  const std::int64_t lines = (static_cast<std::int64_t>(stated) + 5) / 6;
  for (std::int64_t i = 0; i < lines; ++i) {
    if (!in_.next_trimmed(line_)) {
      line_.clear();
      fail(std::string("the file ends inside \"") + key_.key + "\"");
    }
    WordScanner words(line_);
    for (std::string_view word; words.next(&word);) {
      int value = 0;
      if (!clib::leading_int(word, &value))
        fail(std::string("expected a number in \"") + key_.key + "\", found \"" + std::string(word) + "\"");
      values->push_back(value);
    }
  }
  if (!as_stated_or_report(in_, key_.key, stated, static_cast<std::int64_t>(values->size() - before)))
    throw ReportedFault{};
}

const std::string& Record::next_line() {
  if (!in_.next_trimmed(line_)) line_.clear();
  return line_;
}

void Record::fail(const std::string& what) const {
  in_.report(what);
  throw ReportedFault{};
}

void Record::fail_file(const std::string& what) const {
  in_.report_file(what);
  throw ReportedFault{};
}

namespace {

// Whether `c` may stand in a line of numbers: digits, signs, points,
// exponent letters, blanks and tabs.
inline bool number_character(unsigned char c) {
  return static_cast<unsigned char>(c - '0') < 10 || c == ' ' || c == '.' || c == '-' || c == '+' || c == 'E' ||
         c == 'e' || c == 'D' || c == 'd' || c == '\t';
}

// Whether every character of `text` may stand in a line of numbers; 16 at
// a time where the processor allows, as this runs over most lines of a
// large checkpoint.
bool number_characters_only(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
#ifdef __SSE2__
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9), lower = _mm_set1_epi8(0x20);
  for (; end - at >= 16; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i digit = _mm_sub_epi8(v, zero);
    __m128i ok = _mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit);
    // 'E' and 'D' are 'e' and 'd' with the lower-case bit cleared; no other
    // byte becomes either when it is set.
    const __m128i folded = _mm_or_si128(v, lower);
    ok = _mm_or_si128(ok, _mm_cmpeq_epi8(folded, _mm_set1_epi8('e')));
    ok = _mm_or_si128(ok, _mm_cmpeq_epi8(folded, _mm_set1_epi8('d')));
    ok = _mm_or_si128(ok, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    ok = _mm_or_si128(ok, _mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
    ok = _mm_or_si128(ok, _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
    ok = _mm_or_si128(ok, _mm_cmpeq_epi8(v, _mm_set1_epi8('+')));
    ok = _mm_or_si128(ok, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    if (_mm_movemask_epi8(ok) != 0xFFFF) return false;
  }
#endif
  for (; at != end; ++at)
    if (!number_character(static_cast<unsigned char>(*at))) return false;
  return true;
}

}  // namespace

void read_records(LineReader& in, CountFaults faults, std::initializer_list<RecordKey> table) {
  // Most lines of a large checkpoint are values of arrays the table does
  // not name (densities, beta orbitals): a line of number characters holds
  // no key that has another character, and goes only to the rules.
  bool every_key_beyond_numbers = true;
  for (const RecordKey& key : table)
    if (key.key != nullptr && number_characters_only(key.key)) every_key_beyond_numbers = false;
  std::string line;
  while (in.next_trimmed(line)) {
    const bool numbers_only = every_key_beyond_numbers && number_characters_only(line);
    for (const RecordKey& key : table) {
      if (key.key != nullptr && (numbers_only || line.find(key.key) == std::string::npos)) continue;
      Record record(in, line, key, faults);
      key.take(record);
    }
  }
}

void say_incomplete_block(const Voice& voice, std::int64_t values, const char* square_label, std::int64_t square) {
  voice.fault("ERROR: data readin is incomplete\n       data N = " + std::to_string(values) + "\n       " +
              square_label + " = " + std::to_string(square));
}

}  // namespace qm::detail
