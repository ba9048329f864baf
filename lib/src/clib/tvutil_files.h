// File-system helpers of the utility source: existence tests, directory
// creation, the working directory, line counting, path splitting, moving a
// file aside before it is rewritten, and pattern expansion. None of them
// runs a shell.
#pragma once

#include <string>
#include <utility>
#include <vector>

// True when the status query of the path succeeds (a file of any kind).
bool fileExist(const char* path);

// True when the path names a regular file (links followed): what the
// programs read as input, where a pipe could block and a device never end.
bool regular_file(const char* path);

// Opens the path for reading when it is a regular file (links followed):
// the descriptor, with the file's status in `st`. The open itself never
// blocks, so a FIFO without a writer is refused like a device rather than
// waited on; reads of the file block as usual. -1 with errno set when the
// open or the status query fails; -1 with `not_regular` set (and `st`
// telling the kind) for anything but a regular file.
struct stat;
int open_regular_for_reading(const char* path, struct stat& st, bool& not_regular);

// Appends what is left to read of the descriptor to `text`; false (errno
// set) when a read fails.
bool read_rest(int fd, std::string& text);

// Reads a regular file whole, opened as open_regular_for_reading opens it:
// true with its bytes in `text`; false with errno set when it cannot be
// opened or read, or with `not_regular` set for anything but a regular file.
// One open serves both the test and the read, so nothing can be put at the
// name in between.
bool read_regular_file(const char* path, std::string& text, bool& not_regular);

// 1 when a path is given and the file can be opened for reading, else 0.
int file_exists(const char* path);

// 0 for an empty path; else 1 when the file can be opened for reading.
int _file_exist(const std::string& path);

// 1 for a directory (links followed), 0 for anything else or a missing path
// (also when a leading component is not a directory), -1 when the status
// query fails for another reason.
int dir_exists(const char* path);

// 0 when the path is an existing directory or was created (permission bits
// 0750 before the umask; only the last component is created); -1 when the
// path exists as something other than a directory (errno ENOTDIR) or the
// creation failed.
int create_directory(const char* path);

// Sets dir to the current working directory with every backslash turned
// into "/". When the directory cannot be read (or its name needs more than
// 4096 bytes) prints "WARNING: getcwd failed!" on standard output and
// leaves dir empty.
void get_workdir(std::string& dir);

// Number of line ends in the file: "\n", "\r\n" and a lone "\r" each count
// once; a last line without an end is not counted. A file that cannot be
// opened ends the program with "ERROR: Failed to open input file <path>"
// alone on standard output (status 255).
int count_lines(const char* path);

// Splits at the last "/" or backslash: (everything before, everything
// after); without a separator the parent is empty. "/file" gives ("", "file").
std::pair<std::string, std::string> getParentPathAndBasename(const std::string& path);

// Renames a readable file to its name with "#" appended (replacing an
// earlier one). 0 when there was nothing to do or the rename succeeded,
// non-zero when it failed.
int backup_file(const char* path);

// Moves a readable file to its next numbered backup "<parent>/<base>.<k>",
// k = 1..9 (parent "." for a bare name, "/" for a file in the root), and
// reports it on standard error. When all nine exist the oldest (.1) is
// removed and the others move down one number, so the new backup is .9;
// that removal is reported too.
void make_file_backup(const std::string& path);

// Paths matching a shell pattern (a leading "~" is the home directory), in
// the order the system's pattern expansion sorts them; empty when nothing
// matches or the expansion fails.
std::vector<std::string> globFileVector(const std::string& pattern);
