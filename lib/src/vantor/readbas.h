// The basis file "vantor_basis" (unit 2), read into the shell and primitive
// tables. Every atom uses the first block of the file that names it; a
// block is a header record, then shells, then a record with a word
// beginning with "***" or "END", or a blank record.
//
// Header record (`finele`): no record containing "." is one, nor one
// without any word. A record with no letter and none of # ? ! * is a list
// of atom numbers (geometry positions) closed by 0; any other names the
// atoms whose element symbol equals one of its words (case-insensitive).
// While headers are searched "#" in column 1 marks a comment; the search
// for an atom ends without a block at the first blank record or record with
// a word beginning with END.
//
// Shell (`readshgf`): a header of three free-format items, type (S, P, D,
// F or SP, first two characters, any case), number of primitives, scale
// factor; then one record per primitive: exponent and coefficient (SP: the
// s and the p coefficient). Exponents are stored times scale^2; SP gives
// an s shell then a p shell with the same exponents. A scale factor or
// exponent that does not give a positive finite stored exponent is refused
// as a record that does not read.
//
// Records are counted from 1 in file order, comments included, every record
// a free-format read consumed counting. Failures stop the run with their
// message, the file and the record number, and the cause where it is
// known; the limits MXSH, MXGTF and MXAO are checked before anything is
// written past them. A file that ends before an atom's block is found has
// no basis for that element (the CANNOT FIND message); one that ends inside
// a block keeps the I/O layer's status (fail_end_of_file).
#pragma once

#include <string_view>
#include <vector>

namespace vantor {

void readbas();

// Whether the record is a header for atom iat of symbol sym; `list` is the
// work list of atom numbers (grows as needed); nline names the record in
// the failure message.
bool finele(std::string_view line, std::string_view sym, std::vector<int>& list, int iat, long nline);

// Reads one shell for atom iat from the next records; nline counts them.
void readshgf(int iat, long& nline);

// The basis-file record of shell k's header (an SP header serves both its
// shells), for messages about the shell; 0 for a shell not read by readbas.
long shell_line(int k);

}  // namespace vantor
