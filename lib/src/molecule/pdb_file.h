// A PDB file kept open across the molecules of a run. write() with offset 0
// (no atoms in the file yet) opens it anew and truncates it; any other
// offset appends, opening the file for appending if it is not open yet.
// Records are gathered in memory and go out in large writes; records
// formatted elsewhere may also go out straight from where they lie, without
// being copied. close() flushes and closes. Failures are std::runtime_error
// naming the file: "Cannot open PDB file <path>" and "Failed to write PDB
// file <path>". A write failure may surface at a later write() or at
// close(), so a caller must close() before it treats the file as complete.
// The destructor writes what is gathered and closes without reporting.
// Single-threaded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class mol_and_orb;

class pdb_file {
 public:
  explicit pdb_file(std::string path);
  pdb_file(const pdb_file&) = delete;
  pdb_file& operator=(const pdb_file&) = delete;
  ~pdb_file();

  void write(const mol_and_orb& mol, const std::string& resname, int offset);
  // Records of one molecule formatted beforehand (mol_and_orb::append_pdb
  // with the same offset), written as write() would write them.
  void write_records(std::string_view records, int offset);
  // Records of consecutive molecules formatted beforehand, in file order,
  // `offset` being that of the first: written as write_records would write
  // them one by one, but from where they lie.
  void write_records(const std::string_view* parts, std::size_t count, int offset);
  void close();
  const std::string& path() const { return path_; }

 private:
  void open(bool truncate);
  void prepare(int offset);
  void flush_when_full();
  void flush();

  std::string path_;
  int fd_ = -1;
  bool failed_ = false;  // a write failed: close() reports it
  std::string buffer_;
};
