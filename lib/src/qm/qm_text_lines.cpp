#include "qm/qm_text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "clib/clib_utils.h"
#include "clib/matrix.h"
#include "clib/tvutil_files.h"
#include "qm/qm_parallel_parts.h"

namespace qm::detail {

namespace {

// Texts from this size up come from the matrices' storage.
constexpr std::size_t kBlockText = std::size_t(1) << 20;
// Read in pieces that stay in cache for the search that follows.
constexpr std::size_t kReadPiece = std::size_t(256) << 10;
// Bytes per thread below which a file is read on one thread.
constexpr std::size_t kBytesPerReadPart = std::size_t(1) << 20;
// Room beyond the size found, so that a file that grew a little needs no
// larger text.
constexpr std::size_t kGrowthRoom = 4096;

// Appends to `starts` where each line after a line feed in data[from, to)
// begins, 64 bytes at a time where the processor allows: most lines are
// short, and one memchr call a line would cost more than the search. The
// offsets are written through a pointer into room made ahead, not pushed
// one by one: a search as fast as the copy from the page cache before it
// is the aim.
void find_feeds(const char* data, std::size_t from, std::size_t to, BlockVector<std::size_t>* starts) {
  std::size_t i = from;
#ifdef __SSE2__
  constexpr std::size_t kStep = 64;
  std::size_t count = starts->size();
  const __m128i feed = _mm_set1_epi8('\n');
  const auto feeds_in = [&](std::size_t at) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), feed)));
  };
  for (; i + kStep <= to; i += kStep) {
    std::uint64_t mask = std::uint64_t{feeds_in(i)} | std::uint64_t{feeds_in(i + 16)} << 16 |
                         std::uint64_t{feeds_in(i + 32)} << 32 | std::uint64_t{feeds_in(i + 48)} << 48;
    if (mask == 0) continue;
    if (count + kStep > starts->size()) {
      // Room grows with the capacity, not the entries: the table is cut
      // back to its entries after each piece, and growing from there moved
      // the whole table at every piece (seconds for a file of millions of
      // lines read on one thread, as a batch entry reads).
      if (count + kStep > starts->capacity()) starts->reserve(std::max(2 * starts->capacity(), count + 4096));
      starts->resize(starts->capacity());
    }
    std::size_t* out = starts->data() + count;
    do {
      *out++ = i + static_cast<std::size_t>(__builtin_ctzll(mask)) + 1;
      mask &= mask - 1;
    } while (mask != 0);
    count = static_cast<std::size_t>(out - starts->data());
  }
  starts->resize(count);
#endif
  for (; i < to; ++i)
    if (data[i] == '\n') starts->push_back(i + 1);
}

// Reads data[at, end) from the file's offset `at`, finding the line feeds
// piece by piece; the bytes read (fewer when the file ended first).
std::size_t read_searched(int fd, char* data, std::size_t at, std::size_t end, BlockVector<std::size_t>* starts) {
  std::size_t done = at;
  while (done < end) {
    const ssize_t got = ::pread(fd, data + done, std::min(end - done, kReadPiece), static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end, or a read error, which ends the file as a stream's would
    find_feeds(data, done, done + static_cast<std::size_t>(got), starts);
    done += static_cast<std::size_t>(got);
  }
  return done - at;
}

}  // namespace

void ReleaseText::operator()(char* p) const noexcept {
  if (block)
    clib::release_block(p);
  else
    delete[] p;
}

LineReader::Text LineReader::new_text(std::size_t bytes) {
  if (bytes < kBlockText) return Text(new char[bytes], ReleaseText{false});
  void* p = clib::allocate_block(bytes, 64);
  if (p == nullptr) throw std::bad_alloc();
  return Text(static_cast<char*>(p), ReleaseText{true});
}

LineReader::LineReader(const std::string& path) : LineReader(Voice(path, Progress::kWhenVerbose, false)) {}

LineReader::LineReader(Voice voice) : voice_(std::move(voice)) {
  starts_.push_back(0);
  struct stat st {};
  const int fd = open_regular_for_reading(path().c_str(), st, not_regular_);
  if (fd < 0) return;
  open_ = true;
  try {
    read_whole(fd, static_cast<std::uint64_t>(st.st_size));
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

LineReader::~LineReader() = default;

// Copying from the page cache and finding the line feeds take as long as
// converting the numbers that follow: a large file is read in parts at the
// same time, each part searched by the thread that read it. The parts are
// taken in file order as far as each was read whole; from the end of what
// was so taken the file is read on to its end, which takes in what a file
// that grew gained, and reads nothing more of one that shrank.
void LineReader::read_whole(int fd, std::uint64_t size) {
  if (size > static_cast<std::uint64_t>(static_cast<std::size_t>(-1) - kGrowthRoom)) throw std::bad_alloc();
  std::size_t capacity = static_cast<std::size_t>(size) + kGrowthRoom;
  text_ = new_text(capacity);
  const int parts = work_parts(static_cast<std::size_t>(size), kBytesPerReadPart);
  if (parts > 1) {
    const std::size_t length = static_cast<std::size_t>(size);
    std::vector<BlockVector<std::size_t>> part_starts(static_cast<std::size_t>(parts));
    std::vector<std::size_t> got(static_cast<std::size_t>(parts), 0);
    char* const data = text_.get();
    split_work(length, parts, [&](int part, std::size_t begin, std::size_t end) {
      BlockVector<std::size_t>& starts = part_starts[static_cast<std::size_t>(part)];
      starts.reserve((end - begin) / 32);
      got[static_cast<std::size_t>(part)] = read_searched(fd, data, begin, end, &starts);
    });
    std::size_t lines = starts_.size();
    for (const BlockVector<std::size_t>& part : part_starts) lines += part.size();
    starts_.reserve(lines + 1);
    for (std::size_t p = 0; p < part_starts.size(); ++p) {
      BlockVector<std::size_t>& part = part_starts[p];
      const std::size_t at = starts_.size();
      starts_.resize(at + part.size());
      if (!part.empty()) std::memcpy(starts_.data() + at, part.data(), part.size() * sizeof(std::size_t));
      part = BlockVector<std::size_t>();
      size_ += got[p];
      if (got[p] != length * (p + 1) / got.size() - length * p / got.size()) break;
    }
  }
  for (;;) {
    size_ += read_searched(fd, text_.get(), size_, capacity, &starts_);
    if (size_ < capacity) break;
    Text larger = new_text(2 * capacity);
    std::memcpy(larger.get(), text_.get(), size_);
    text_ = std::move(larger);
    capacity *= 2;
  }
  // A last line without a line feed ends where the file does.
  if (size_ > 0 && text_[size_ - 1] != '\n') starts_.push_back(size_ + 1);
  count_ = starts_.size() - 1;
}

bool LineReader::next(std::string& line) {
  std::string_view view;
  if (!next(&view)) return false;
  line.assign(view.data(), view.size());
  return true;
}

bool LineReader::next_trimmed(std::string& line) {
  std::string_view view;
  if (!next(&view)) return false;
  view = trimmed(view);
  line.assign(view.data(), view.size());
  return true;
}

std::int64_t LineReader::skip(std::int64_t count) {
  const std::size_t passed =
      count <= 0 ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), lines_ahead()));
  next_ += passed;
  return static_cast<std::int64_t>(passed);
}

// Called for every line of the large blocks: plain loops, not the general
// character-set searches.
std::string_view trimmed(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
  if (begin == end) return text.substr(0, 0);
  while (end != begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
  if (end == begin) return text.substr(0, 0);
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

std::string unopened_reason(const std::string& path) {
  return fileExist(path.c_str()) && !regular_file(path.c_str()) ? " (not a regular file)" : "";
}

bool opened_or_said(const LineReader& in, const char* program) {
  if (in.is_open()) return true;
  in.voice().fault(std::string("Failed to open ") + program + " log file: " + in.path() + unopened_reason(in.path()));
  return false;
}

bool opened_or_failed(const LineReader& in, const char* kind) {
  if (in.is_open()) return true;
  in.voice().fault_on_stderr(std::string("ERROR: Failed to open ") + kind + " " + in.path() +
                             unopened_reason(in.path()));
  return false;
}

bool has_line_containing(const std::string& path, const char* marker, const char* program,
                         bool* opened) {
  LineReader in(path);
  *opened = opened_or_said(in, program);
  std::string_view line;
  while (*opened && in.next(&line))
    if (line.find(marker) != std::string_view::npos) return true;
  return false;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  clib::split_to_words(line, " \t", &words);
  return words;
}

std::string with_e_exponents(std::string line) {
  for (char& c : line)
    if (c == 'D') c = 'e';
  return line;
}

bool int_or_report(const LineReader& in, std::string_view word, int* value, bool d_exponent) {
  if (clib::leading_int(word, value)) return true;
  std::string shown(word);
  if (d_exponent) shown = with_e_exponents(shown);
  in.report("expected an integer, found \"" + shown + "\"");
  return false;
}

bool real_or_report(const LineReader& in, std::string_view word, double* value, bool d_exponent) {
  if (clib::leading_real(word, value, d_exponent)) return true;
  std::string shown(word);
  if (d_exponent) shown = with_e_exponents(shown);
  in.report("expected a number, found \"" + shown + "\"");
  return false;
}

namespace {

bool word_exists(const LineReader& in, const std::vector<std::string>& words, std::size_t index) {
  if (index >= 1 && index <= words.size()) return true;
  in.report("expected at least " + std::to_string(index) + " words");
  return false;
}

}  // namespace

bool word_int(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
              int* value) {
  if (!word_exists(in, words, index)) return false;
  return int_or_report(in, words[index - 1], value);
}

bool word_real(const LineReader& in, const std::vector<std::string>& words, std::size_t index,
               double* value) {
  if (!word_exists(in, words, index)) return false;
  return real_or_report(in, words[index - 1], value);
}

bool append_reals(const LineReader& in, const std::vector<std::string>& words,
                  std::vector<double>* values) {
  for (std::size_t k = 1; k <= words.size(); ++k) {
    double v = 0.0;
    if (!word_real(in, words, k, &v)) return false;
    values->push_back(v);
  }
  return true;
}

bool room_or_report(const LineReader& in, const char* key, std::int64_t stated) {
  if (in.can_hold(stated)) return true;
  in.report(std::string("\"") + key + "\" states " + std::to_string(stated) +
            " values, more than the rest of the file can hold");
  return false;
}

std::string longer_than_the_file(const char* block, int n) {
  return std::string("the ") + block + " of " + std::to_string(n) + " basis functions is longer than the rest of the file";
}

bool as_stated_or_report(const LineReader& in, const char* key, std::int64_t stated, std::int64_t read) {
  if (stated == read) return true;
  in.report(std::string("\"") + key + "\" states " + std::to_string(stated) + " values, its lines hold " +
            std::to_string(read));
  return false;
}

void set_row(clib::Matrix& row, const std::vector<double>& values) {
  const int n = static_cast<int>(values.size());
  row.resize(1, n);
  for (int i = 0; i < n; ++i) row.set_elem(values[static_cast<std::size_t>(i)], 1, i + 1);
}

}  // namespace qm::detail
