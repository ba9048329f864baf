// nfile_dir: the long listing of the working directory, made here and
// filtered with a basic regular expression, so that the pattern never
// reaches a command interpreter.
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <regex.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "flib/file_module.h"

namespace flib {
namespace {

// Entries are collected before any line is built, because the column widths depend on all of them.
struct Entry {
  std::string name;
  struct stat st;
  std::string owner, group;
};

char type_letter(mode_t m) {
  if (S_ISREG(m)) return '-';
  if (S_ISDIR(m)) return 'd';
  if (S_ISLNK(m)) return 'l';
  if (S_ISCHR(m)) return 'c';
  if (S_ISBLK(m)) return 'b';
  if (S_ISFIFO(m)) return 'p';
  if (S_ISSOCK(m)) return 's';
  return '?';
}

// One type letter, then three letters each for owner, group and others. Letter k belongs to bit 8
// - k, so a regular file with mode 0640 gives "-rw-r-----".
std::string mode_letters(mode_t m) {
  std::string s(10, '-');
  s[0] = type_letter(m);
  const char* rwx = "rwxrwxrwx";
  for (int k = 0; k < 9; ++k)
    if (m & (1 << (8 - k))) s[1 + k] = rwx[k];
  // These marks replace the execute letter of their group and so must follow the loop. A small
  // letter means that the execute bit is set too: 04755 gives "rwsr-xr-x", 04644 gives
  // "rwSr--r--".
  if (m & S_ISUID) s[3] = (m & S_IXUSR) ? 's' : 'S';
  if (m & S_ISGID) s[6] = (m & S_IXGRP) ? 's' : 'S';
  if (m & S_ISVTX) s[9] = (m & S_IXOTH) ? 't' : 'T';
  return s;
}

// The name is copied into a string because getpwuid may reuse its storage on the next call. An
// identifier without an account entry appears as its number.
std::string user_name(uid_t uid) {
  const struct passwd* p = ::getpwuid(uid);
  return p ? p->pw_name : std::to_string(uid);
}

std::string group_name(gid_t gid) {
  const struct group* g = ::getgrgid(gid);
  return g ? g->gr_name : std::to_string(gid);
}

// "Mmm dd HH:MM" within the last six months, else "Mmm dd  YYYY".
std::string date_text(time_t t, time_t now) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  struct tm tm;
  ::localtime_r(&t, &tm);
  char buf[32];
  // Times in the future also take the form with the year. Both forms are 12 characters long for a
  // four-digit year, as "Mar  5 09:07" and "Mar  5  2019", so the names stay aligned.
  const bool recent = t <= now && now - t < 15778476;  // half of a Gregorian year
  if (recent)
    std::snprintf(buf, sizeof buf, "%s %2d %02d:%02d", months[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min);
  else
    std::snprintf(buf, sizeof buf, "%s %2d  %d", months[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900);
  return buf;
}

std::string pad_left(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
std::string pad_right(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : s + std::string(w - s.size(), ' ');
}

}  // namespace

int nfile_dir(const std::string& file1) {
  regex_t re;
  // A pattern that does not compile counts no files. REG_NOSUB suffices since only match or no
  // match is asked.
  if (::regcomp(&re, trim(file1).c_str(), REG_NOSUB) != 0) return 0;
  std::vector<Entry> entries;
  if (DIR* d = ::opendir(".")) {
    while (const struct dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      Entry en;
      en.name = e->d_name;
      // lstat describes a link itself, so a link to a regular file is not counted later. An entry
      // that vanished after readdir returned it is skipped.
      if (::lstat(e->d_name, &en.st) != 0) continue;
      en.owner = user_name(en.st.st_uid);
      en.group = group_name(en.st.st_gid);
      entries.push_back(std::move(en));
    }
    ::closedir(d);
  }
  // Column widths as the listing aligns them over all its lines.
  std::size_t wl = 0, wo = 0, wg = 0, ws = 0;
  // Directories and other types widen the columns too, although only regular files are matched
  // below. With sizes 7 and 1200 the first is written as "   7", which matters to patterns
  // containing blanks.
  for (const Entry& e : entries) {
    wl = std::max(wl, std::to_string(e.st.st_nlink).size());
    wo = std::max(wo, e.owner.size());
    wg = std::max(wg, e.group.size());
    ws = std::max(ws, std::to_string(e.st.st_size).size());
  }
  const time_t now = std::time(nullptr);
  int count = 0;
  for (const Entry& e : entries) {
    if (!S_ISREG(e.st.st_mode)) continue;
    const std::string line = mode_letters(e.st.st_mode) + " " + pad_left(std::to_string(e.st.st_nlink), wl) + " " +
                             pad_right(e.owner, wo) + " " + pad_right(e.group, wg) + " " +
                             pad_left(std::to_string(e.st.st_size), ws) + " " + date_text(e.st.st_mtime, now) +
                             " " + e.name;
    // The expression may match anywhere in the line: "^-rw" tests the permissions, "dat$" the end
    // of the name.
    if (::regexec(&re, line.c_str(), 0, nullptr, 0) == 0) ++count;
  }
  ::regfree(&re);
  return count;
}

}  // namespace flib
