// Text output of whole AO matrices: the matrix files ("vantor_overlap.dat",
// "vantor_dipole.dat") and the spin-orbit table on "soint".
//
// `fixed_field(out, value, w, d)` writes Fw.d of value into out[0..w) with
// exactly the text of recio::fmt_f (right-justified, asterisks on overflow,
// no minus sign on a value that prints as zero, the leading zero dropped
// when only that makes the number fit), without allocating; w <= 40.
//
// `MatrixFile` creates a file on a logical unit (replacing one of that
// name), writes lines, and closes it keeping the file. A file that cannot
// be created or written stops the run through `fail` with a message naming
// it ("ERROR TRYING TO OPEN THE FILE <name>", "ERROR TRYING TO WRITE IN THE
// FILE <name>"), after deleting what was written, so no partial file is
// left that looks like a result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor {

void fixed_field(char* out, double value, int w, int d);

// Iw of a non-negative or negative integer into out[0..w) (asterisks when
// it does not fit).
void integer_field(char* out, long long value, int w);

// Stops the run for a file that cannot be written (deleting the unit's
// file first when `unit` is connected).
[[noreturn]] void fail_file_write(int unit, const std::string& name);

class MatrixFile {
 public:
  MatrixFile(int unit, std::string name);
  MatrixFile(const MatrixFile&) = delete;
  MatrixFile& operator=(const MatrixFile&) = delete;

  void line(std::string_view text);
  // Values one per line in F19.9.
  void values_f19_9(const double* v, std::size_t n);
  void close();

 private:
  int unit_;
  std::string name_;
};

// Writes one record on an already connected unit, or stops naming `name`.
void write_line_or_fail(int unit, const std::string& name, std::string_view text);

}  // namespace vantor
