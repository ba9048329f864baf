// Text output of whole AO matrices: the matrix files ("vantor_overlap.dat",
// "vantor_dipole.dat") and the fields of the spin-orbit table on "soint".
//
// `fixed_field(out, value, w, d)` writes Fw.d of value into out[0..w) with
// exactly the text of recio::fmt_f (right-justified, asterisks on overflow,
// no minus sign on a value that prints as zero, the leading zero dropped
// when only that makes the number fit), without allocating; w <= 40.
//
// `MatrixFile` writes a matrix file beside its name (a temporary file in the
// same folder) and completes it on `close` (flushed and synced to the
// disk); the completed files are the run's results, held until the run has
// closed every other file without a failure and then put in place together
// (`publish_results`, from fileio "CLOSE ALL FILES"). A program built on the
// run hands its own completed results to the same list (`hold_result`), so
// that one publication covers them all. A run that stops before that leaves
// every earlier result as it was and no partial one: `discard_results`
// removes what is not yet in place, the results still being written on a
// unit included (result_units.h), on every failure stop and at the start of
// a run (and the temporary of a file still being written is removed when
// the process ends, whichever way). A file that cannot be created or written
// stops the run through `fail` with a message naming it ("ERROR TRYING TO
// OPEN THE FILE <name>", "ERROR TRYING TO WRITE IN THE FILE <name>", then
// the cause).
//
// "soint" is one of these results, written record by record on its unit
// (`write_line_or_fail`, result_units.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "clib/replaced_file.h"

namespace vantor {

void fixed_field(char* out, double value, int w, int d);

// Iw of a non-negative or negative integer into out[0..w) (asterisks when
// it does not fit).
void integer_field(char* out, long long value, int w);

class MatrixFile {
 public:
  explicit MatrixFile(std::string name);
  MatrixFile(const MatrixFile&) = delete;
  MatrixFile& operator=(const MatrixFile&) = delete;

  void line(std::string_view text);
  // Values one per line in F19.9.
  void values_f19_9(const double* v, std::size_t n);
  // Completes the file and holds it; it takes its name when the run ends.
  void close();

 private:
  [[noreturn]] void fail_write(int err);
  std::unique_ptr<clib::ReplacedFile> file_;
};

// Holds a closed result until the run ends, in place of a held one of the
// same name (which is removed).
void hold_result(std::unique_ptr<clib::ReplacedFile> file);
// Renames every held result over its name, then syncs their folders; stops
// the run naming a file that cannot be put in place.
void publish_results();
// Removes the held results; their names keep the earlier files.
void discard_results();

// Writes one record on an already connected unit, or stops naming `name`.
void write_line_or_fail(int unit, const std::string& name, std::string_view text);

}  // namespace vantor
