#include "molecule/pdb_file.h"

#include <stdexcept>
#include <utility>

#include "molecule/mol_and_orb.h"

namespace {
// Large enough that a run of 1e5 pairs makes few write calls.
constexpr std::size_t kFlushSize = 1 << 20;
}

pdb_file::pdb_file(std::string path) : path_(std::move(path)) {}

// Keeps the records gathered so far when a run stops early, as a file
// written molecule by molecule would.
pdb_file::~pdb_file() {
  if (file_ == nullptr) return;
  if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  std::fclose(file_);
}

void pdb_file::open(const char* mode) {
  if (file_ != nullptr) {
    flush();
    const bool failed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed) throw std::runtime_error("Failed to write PDB file " + path_);
  }
  file_ = std::fopen(path_.c_str(), mode);
  if (file_ == nullptr) throw std::runtime_error("Cannot open PDB file " + path_);
}

void pdb_file::flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    throw std::runtime_error("Failed to write PDB file " + path_);
  buffer_.clear();
}

void pdb_file::prepare(int offset) {
  if (offset == 0) {
    buffer_.clear();  // records of a file about to be truncated
    open("w");
  } else if (file_ == nullptr) {
    open("a");
  }
}

void pdb_file::flush_when_full() {
  if (buffer_.size() >= kFlushSize) flush();
}

void pdb_file::write(const mol_and_orb& mol, const std::string& resname, int offset) {
  prepare(offset);
  mol.append_pdb(buffer_, resname, offset);
  flush_when_full();
}

void pdb_file::write_records(std::string_view records, int offset) {
  prepare(offset);
  buffer_.append(records);
  flush_when_full();
}

void pdb_file::close() {
  if (file_ == nullptr) return;
  flush();
  const bool written = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed || !written) throw std::runtime_error("Failed to write PDB file " + path_);
}
