// The file module's routines over units: lines, column blocks, counts.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "flib/file_module.h"
#include "recio/recio.h"

namespace flib {
namespace {

using recio::OpenSpec;
using recio::OpenStatus;

// Both public block readers end up here; heads and tails are the numbers of records skipped before
// and after each block. The unit must stand at the first heading and is left behind the last
// block.
void read_blocks(int fid, int n, std::vector<double>& a, int m, int heads, int tails) {
  if (m < 1) recio::error_stop(fid, "column blocks of " + std::to_string(m) + " columns cannot be read");
  // Earlier contents are dropped, and n < 1 leaves the matrix empty. The factors are widened
  // before multiplying so that n * n is not computed in int.
  a.assign(n > 0 ? static_cast<std::size_t>(n) * static_cast<std::size_t>(n) : 0, 0.0);
  std::string skipped;
  std::vector<double> row;
  for (int ib = 1; ib <= n; ib += m) {
    const int ie = std::min(n, ib + m - 1);
    for (int k = 0; k < heads; ++k) recio::read_line(fid, skipped);
    // The row gets the block's width, so each read covers the label and just these columns. With n
    // = 5 and m = 2 the blocks are columns 1-2, 3-4 and 5, the last with one value per row.
    row.resize(static_cast<std::size_t>(ie - ib + 1));
    for (int i = 1; i <= n; ++i) {
      int label = 0;
      recio::read_free(fid, {label, row});
      for (int j = ib; j <= ie; ++j)
        a[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n] = row[j - ib];
    }
    for (int k = 0; k < tails; ++k) recio::read_line(fid, skipped);
  }
}

}  // namespace

void get_free_fid(int& fid) {
  // Nothing is connected here, so a second call before the caller opens the unit gives the same
  // number again.
  fid = 100;
  while (recio::is_connected(fid)) ++fid;
}

void read_lines(const std::string& file1, int nline, std::vector<std::string>& lines) {
  int fid = 0;
  get_free_fid(fid);
  recio::open(fid, trim(file1), OpenSpec::text(OpenStatus::Old));
  if (nline > 0 && lines.size() < static_cast<std::size_t>(nline)) {
    // An empty vector offers no length to copy, so its new buffers have length 0; callers pass at
    // least one buffer of the wanted length.
    const std::size_t len = lines.empty() ? 0 : lines.back().size();
    lines.resize(static_cast<std::size_t>(nline), std::string(len, ' '));
  }
  for (int k = 0; k < nline; ++k) recio::read_record(fid, lines[static_cast<std::size_t>(k)]);
  recio::close(fid);
}

void read_block_data(int fid, int n, std::vector<double>& a, int m) { read_blocks(fid, n, a, m, 1, 0); }

void read_block_data_tc(int fid, int n, std::vector<double>& a, int m) { read_blocks(fid, n, a, m, 2, 1); }

int num_file_recl(const std::string& fname) {
  int fid = 0;
  get_free_fid(fid);
  recio::open(fid, trim(fname), OpenSpec::text(OpenStatus::Old));
  int recl = recio::inquire(fid)->recl;
  if (recl < 0) {
    recio::write_record(recio::kStandardOutput, "num_file_recl returns wrong number :  " + std::to_string(recl));
    recio::write_record(recio::kStandardOutput, "Force to set num_file_recl = 132");
    recl = 132;
  }
  recio::close(fid);
  return recl;
}

int num_file_lines(const std::string& fname) {
  int fid = 0;
  get_free_fid(fid);
  const std::string name = trim(fname);
  if (recio::try_open(fid, name, OpenSpec::text(OpenStatus::Old)) != recio::Iostat::Ok) {
    recio::write_free(recio::kStandardOutput, "Error in opening file '" + name + "' in function num_file_lines, stop!");
    recio::stop(1);
  }
  // The reads name no items, so no value has to be converted and the content of a line does not
  // matter. The first result other than Ok ends the count.
  int count = 0;
  while (recio::try_read_free(fid, {}) == recio::Iostat::Ok) ++count;
  recio::close(fid);
  return count;
}

void get_exe_dir(std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    // readlink adds no terminating zero and cuts a long link without an error. A result that fills
    // the buffer may therefore be incomplete: 255 characters are accepted at size 256, while 256
    // lead to another try with 512.
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
    if (n < 0) recio::error_stop_file("/proc/self/exe", std::string("cannot read the link: ") + std::strerror(errno));
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      break;
    }
    target.resize(target.size() * 2);
  }
  path = assign(trim(name_dir(target)), path.size());
}

// The unit is left just behind the matching line, so the next call goes on from there.
// num_file_lines_word relies on this, and a line holding the word twice counts once.
bool search_word_free(int fid, const std::string& word, std::string& line) {
  while (recio::try_read_record(fid, line) == recio::Iostat::Ok)
    if (line.find(word) != std::string::npos) return true;
  return false;
}

int num_file_lines_word(const std::string& fname, const std::string& word) {
  int fid = 0;
  get_free_fid(fid);
  if (recio::try_open(fid, trim(fname), OpenSpec::text(OpenStatus::Old)) != recio::Iostat::Ok) return -1;
  std::string line(500, ' ');
  int count = 0;
  while (search_word_free(fid, word, line)) ++count;
  recio::close(fid);
  return count;
}

int get_pid() { return static_cast<int>(::getpid()); }

}  // namespace flib
