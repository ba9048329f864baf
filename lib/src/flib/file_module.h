// The file module of the routine-style library: lines and column-block
// matrices of text files, line and word counts, parts of file names,
// moving, copying and deleting files, directories, running a script, the
// process identifier and the directory of the running program.
//
// Text arguments and results are fixed-length buffers (see flib/buffer.h);
// a file name is the trimmed text of its buffer. Units are those of the
// record-oriented layer (recio/recio.h). An open or read that a routine does
// not check (a missing file, the end of the file before the records it
// needs, a value that is not a number) ends the program through the layer's
// error stop: one line on standard error, exit status 2.
//
// No routine hands a name to a command interpreter: moves, directory
// creation, copies and the directory count are done here, and `sh` runs
// /bin/sh with the script's name as one argument.
#pragma once

#include <string>
#include <vector>

#include "flib/buffer.h"

namespace flib {

// The first unit number from 100 up that is not connected (not reserved).
void get_free_fid(int& fid);

// The first nline lines of the file into lines(1..nline), each cut or padded
// to its buffer's length. When lines holds fewer than nline buffers it is
// extended with buffers as long as its last one.
void read_lines(const std::string& file1, int nline, std::vector<std::string>& lines);

// A matrix printed in column blocks of m from the unit fid (opened by the
// caller): per block one heading record, then per row the row label and the
// block's columns. a is n x n, element (i, j) at a[(i - 1) + (j - 1) * n].
void read_block_data(int fid, int n, std::vector<double>& a, int m);
// The same with two heading records before and one record after each block.
void read_block_data_tc(int fid, int n, std::vector<double>& a, int m);

// The record length of the file's connection (the layer's figure, 132 when
// the layer answers a negative one). A missing file is an error stop.
int num_file_recl(const std::string& fname);

// Lines of the file; a file that cannot be opened prints
// " Error in opening file '<name>' in function num_file_lines, stop!" on the
// standard output unit and ends the program with status 1.
int num_file_lines(const std::string& fname);

// The directory of the running program, into the buffer path.
void get_exe_dir(std::string& path);

// Lines whose first 500 characters contain word; -1 when the file cannot be
// opened.
int num_file_lines_word(const std::string& fname, const std::string& word);

// Reads on from the unit until a line contains word (over its full length);
// true with that line left in the buffer line, false at the end of the file
// or after a read error.
bool search_word_free(int fid, const std::string& word, std::string& line);

// Parts of names (results as long as the argument; leading blanks of the
// argument make no difference).
std::string name_ext(const std::string& fname);   // after the last point
std::string name_main(const std::string& fname);  // base name without its last extension
std::string name_dir(const std::string& name);    // before the last slash
std::string name_base(const std::string& name);   // after the last slash

// Moves a file or directory into the directory dir when dir is one,
// otherwise to the name dir, across file systems too. Reports nothing.
void mv(const std::string& a, const std::string& dir);

// Runs the script with /bin/sh and waits for it; its exit status is not
// looked at. A blank name, or one longer than 497 characters (the script's
// command line holds 500), is refused with a line on standard error.
void sh(const std::string& file1);

// Creates the directory and its missing parents; an existing directory is no
// failure. Reports nothing.
void mkdir(const std::string& dir);

// Removes the file (the routine `delete`; the name is a C++ keyword). A
// missing file is an error stop.
void delete_file(const std::string& file1);

// Copies the lines of a text file, each written as exactly 500 characters.
// Nothing is written when file1 has no lines.
void copy_old(const std::string& file1, const std::string& file2);

// Byte-for-byte copy. The source is opened first and the copy is written to
// a temporary file beside the target (clib::ReplacedFile), which replaces
// the target only when all of it is on the disk; so a missing source, a
// full disk or a signal half-way leaves the target alone, and copy(f, f)
// leaves f as it is. The copy gets the mode a plain create gives (0666 less
// the umask); a target that is a link is replaced through it. A failure
// prints one line on standard error and gives false.
bool copy(const std::string& fname1, const std::string& fname2);
bool cp(const std::string& fname1, const std::string& fname2);

// Regular files of the working directory whose line in the long listing
// (type and permission letters, links, owner, group, size, date, name;
// hidden names left out) matches file1 as a basic regular expression.
int nfile_dir(const std::string& file1);

// The identifier of the running process.
int get_pid();

}  // namespace flib
