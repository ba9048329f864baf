// The input file "vantor.inp" (unit 1): an optional keyword record, then
// the geometry, one atom per record in free format: symbol, x, y, z (in the
// unit of ANG or BOH) and a factor on Z. "#" in column 1 marks a comment
// anywhere. The geometry ends at the first blank record or one with a word
// beginning with END; only then are the coordinates converted to bohr.
//
// Records are counted from 1 in file order, comments included, and every
// record a read consumed counts (a read of four items that runs into the
// next record counts both). Failures stop the run naming the file and the
// record, with the cause where it is known: a record that does not read
// (also one whose coordinates in bohr or whose charge, factor times Z,
// exceed the range of a double), more than MXATM atoms, an unknown symbol,
// a geometry without atoms. The end of the file before the end record
// keeps the I/O layer's status (fail_end_of_file).
#pragma once

namespace vantor {

void readinp();

}  // namespace vantor
