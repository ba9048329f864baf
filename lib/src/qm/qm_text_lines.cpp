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
#include <iostream>
#include <new>

#include "clib/clib_utils.h"
#include "clib/matrix.h"
#include "clib/tvutil_files.h"
#include "qm/qm_parallel_parts.h"
#include "qm/qm_spare_vectors.h"

namespace qm::detail {

void say(const std::string& text) { std::cout << text << std::endl; }
void say_err(const std::string& text) { std::cerr << text << std::endl; }

namespace {

// Large enough that a big numeric block is converted in few batches, small
// enough to stay out of the way of the matrices. Every refill of a large
// file is a parallel read and a parallel conversion, and each wakes the
// team (a few tenths of a millisecond on a shared node), so a file of a
// large dimer gets a larger buffer: a quarter of its size, between these.
constexpr std::size_t kLargeFileBuffer = std::size_t(8) << 20;
constexpr std::size_t kLargestBuffer = std::size_t(32) << 20;
constexpr std::size_t kSmallestBuffer = std::size_t(64) << 10;
// Buffers from this size up come from the matrices' storage.
constexpr std::size_t kBlockBuffer = std::size_t(1) << 20;
constexpr std::size_t kReadPiece = std::size_t(256) << 10;
// Bytes per thread below which a refill is read on one thread.
constexpr std::size_t kBytesPerReadPart = std::size_t(1) << 20;

// Appends the offsets of the line feeds in data[from, to) to `feeds`, 64
// bytes at a time where the processor allows: most lines are short, and
// one memchr call a line would cost more than the search. The offsets are
// written through a pointer into room made ahead, not pushed one by one:
// a search as fast as the copy from the page cache before it is the aim.
void find_feeds(const char* data, std::size_t from, std::size_t to, BlockVector<std::size_t>* feeds) {
  std::size_t i = from;
#ifdef __SSE2__
  constexpr std::size_t kStep = 64;
  std::size_t count = feeds->size();
  const __m128i feed = _mm_set1_epi8('\n');
  const auto feeds_in = [&](std::size_t at) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), feed)));
  };
  for (; i + kStep <= to; i += kStep) {
    std::uint64_t mask = std::uint64_t{feeds_in(i)} | std::uint64_t{feeds_in(i + 16)} << 16 |
                         std::uint64_t{feeds_in(i + 32)} << 32 | std::uint64_t{feeds_in(i + 48)} << 48;
    if (mask == 0) continue;
    if (count + kStep > feeds->size()) feeds->resize(std::max(2 * feeds->size(), count + 4096));
    std::size_t* out = feeds->data() + count;
    do {
      *out++ = i + static_cast<std::size_t>(__builtin_ctzll(mask));
      mask &= mask - 1;
    } while (mask != 0);
    count = static_cast<std::size_t>(out - feeds->data());
  }
  feeds->resize(count);
#endif
  for (; i < to; ++i)
    if (data[i] == '\n') feeds->push_back(i);
}

}  // namespace

void ReleaseBuffer::operator()(char* p) const noexcept {
  if (block)
    clib::release_block(p);
  else
    delete[] p;
}

LineReader::Buffer LineReader::new_buffer(std::size_t bytes) {
  if (bytes < kBlockBuffer) return Buffer(new char[bytes], ReleaseBuffer{false});
  void* p = clib::allocate_block(bytes, 64);
  if (p == nullptr) throw std::bad_alloc();
  return Buffer(static_cast<char*>(p), ReleaseBuffer{true});
}

LineReader::LineReader(const std::string& path, std::size_t buffer)
    : path_(path), feeds_(take_spare<std::size_t>()) {
  struct stat st {};
  fd_ = open_regular_for_reading(path.c_str(), st, not_regular_);
  if (fd_ < 0) return;
  file_size_ = static_cast<std::uint64_t>(st.st_size);
  // A small file needs no more than its own size.
  capacity_ = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(file_size_ / 4, kLargeFileBuffer, kLargestBuffer));
  if (buffer > 0)
    capacity_ = buffer;
  else if (file_size_ > 0 && file_size_ < capacity_)
    capacity_ = std::max(kSmallestBuffer, static_cast<std::size_t>(file_size_) + 1);
  buffer_ = new_buffer(capacity_);
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
  keep_spare(std::move(feeds_));
}

bool LineReader::fill() {
  if (at_end_ || fd_ < 0) return false;
  // Only a line without its feed is left: it moves to the front.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  feeds_.clear();
  next_feed_ = 0;
  if (end_ == capacity_) {  // one line fills the buffer
    Buffer larger = new_buffer(2 * capacity_);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  const std::size_t before = end_;
  fill_in_parts();
  while (end_ < capacity_) {
    // In pieces that stay in cache for the search that follows.
    const ssize_t got = ::pread(fd_, buffer_.get() + end_, std::min(capacity_ - end_, kReadPiece),
                                static_cast<off_t>(bytes_read_));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // the end, or a read error, which ends the file as a stream's would
      at_end_ = true;
      break;
    }
    find_feeds(buffer_.get(), end_, end_ + static_cast<std::size_t>(got), &feeds_);
    end_ += static_cast<std::size_t>(got);
    bytes_read_ += static_cast<std::uint64_t>(got);
  }
  return end_ > before;
}

// Copying from the page cache and finding the line feeds take as long as
// converting the numbers that follow: a large refill is read in parts at
// the same time, each part searched by the thread that read it. The parts
// are taken in file order as far as each was read whole; what a short part
// left (the file ended or shrank) is read by the plain loop after.
void LineReader::fill_in_parts() {
  const std::uint64_t left = file_size_ > bytes_read_ ? file_size_ - bytes_read_ : 0;
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - end_, left));
  const int parts = work_parts(length, kBytesPerReadPart);
  if (parts <= 1) return;
  part_feeds_.resize(static_cast<std::size_t>(parts));
  std::vector<std::size_t> got(static_cast<std::size_t>(parts), 0);
  char* const data = buffer_.get();
  split_work(length, parts, [&](int part, std::size_t begin, std::size_t end) {
    BlockVector<std::size_t>& feeds = part_feeds_[static_cast<std::size_t>(part)];
    feeds.clear();
    feeds.reserve((end - begin) / 32);
    std::size_t done = 0;
    while (done < end - begin) {
      const std::size_t at = end_ + begin + done;  // offsets in the buffer, as feeds_ holds them
      const ssize_t n = ::pread(fd_, data + at, std::min(end - begin - done, kReadPiece),
                                static_cast<off_t>(bytes_read_ + begin + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      find_feeds(data, at, at + static_cast<std::size_t>(n), &feeds);
      done += static_cast<std::size_t>(n);
    }
    got[static_cast<std::size_t>(part)] = done;
  });
  std::size_t feeds = feeds_.size();
  for (const BlockVector<std::size_t>& part : part_feeds_) feeds += part.size();
  feeds_.reserve(feeds);
  std::size_t whole = 0;
  for (std::size_t p = 0; p < got.size(); ++p) {
    const BlockVector<std::size_t>& part = part_feeds_[p];
    const std::size_t at = feeds_.size();
    feeds_.resize(at + part.size());
    if (!part.empty()) std::memcpy(feeds_.data() + at, part.data(), part.size() * sizeof(std::size_t));
    whole += got[p];
    if (got[p] != length * (p + 1) / got.size() - length * p / got.size()) break;
  }
  end_ += whole;
  bytes_read_ += whole;
}

bool LineReader::next_buffered(std::string_view* line) {
  const char* base = buffer_.get();
  if (next_feed_ < feeds_.size()) {
    const std::size_t stop = feeds_[next_feed_++];
    *line = std::string_view(base + begin_, stop - begin_);
    begin_ = stop + 1;
  } else if (at_end_ && begin_ < end_) {  // the last line, without a feed
    *line = std::string_view(base + begin_, end_ - begin_);
    begin_ = end_;
  } else {
    return false;
  }
  ++line_number_;
  return true;
}

BufferedLines LineReader::buffered() const {
  BufferedLines lines;
  lines.base_ = buffer_.get();
  lines.feeds_ = feeds_.data() + next_feed_;
  lines.first_ = begin_;
  lines.count_ = buffered_lines();
  return lines;
}

void LineReader::take_buffered(std::size_t count) {
  if (count == 0) return;
  next_feed_ += count;
  begin_ = feeds_[next_feed_ - 1] + 1;
  line_number_ += static_cast<int>(count);
}

bool LineReader::next(std::string_view* line) {
  while (!next_buffered(line)) {
    if (!fill() && begin_ == end_) return false;
  }
  return true;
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
  std::int64_t done = 0;
  while (done < count) {
    const std::size_t waiting = feeds_.size() - next_feed_;
    if (waiting > 0) {
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(waiting), count - done));
      take_buffered(take);
      done += static_cast<std::int64_t>(take);
    } else if (at_end_ && begin_ < end_) {  // the last line, without a feed
      begin_ = end_;
      ++line_number_;
      ++done;
    } else if (!fill() && begin_ == end_) {
      break;
    }
  }
  return done;
}

std::uint64_t LineReader::remaining_bytes() const {
  const std::uint64_t handed_out = bytes_read_ - (end_ - begin_);
  // A file that grew while it was read holds at least what was read.
  return std::max(file_size_, bytes_read_) - handed_out;
}

void LineReader::rewind() {
  bytes_read_ = 0;
  begin_ = end_ = 0;
  feeds_.clear();
  next_feed_ = 0;
  at_end_ = false;
  line_number_ = 0;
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

void LineReader::report(const std::string& what) const { report_at(line_number_, what); }

void LineReader::report_at(int line, const std::string& what) const {
  say("ERROR: " + path_ + ", line " + std::to_string(line) + ": " + what);
}

void LineReader::report_file(const std::string& what) const { say("ERROR: " + path_ + ": " + what); }

std::string unopened_reason(const std::string& path) {
  return fileExist(path.c_str()) && !regular_file(path.c_str()) ? " (not a regular file)" : "";
}

bool opened_or_said(const LineReader& in, const char* program) {
  if (in.is_open()) return true;
  say(std::string("Failed to open ") + program + " log file: " + in.path() + unopened_reason(in.path()));
  return false;
}

bool opened_or_failed(const LineReader& in, const char* kind) {
  if (in.is_open()) return true;
  say_err(std::string("ERROR: Failed to open ") + kind + " " + in.path() + unopened_reason(in.path()));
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
