// The batch driver calls the string helpers and formatters from every worker
// thread. Each thread here works on texts of its own (its number inside), so
// any state shared between calls shows up as a result of another thread.
// Run under ThreadSanitizer to see races as well as crossed results.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "clib/clib_utils.h"
#include "clib/tvutil_dates.h"
#include "clib/tvutil_strings.h"

namespace {

// Returns the number of mismatches seen by thread `id`.
int exercise(int id, int rounds) {
  // Rounds of one thread repeat the same inputs, so its expected values stay fixed and a wrong
  // result points to another thread. The check lambda counts into a local int, which needs no
  // lock.
  const std::string n = std::to_string(id);
  int bad = 0;
  auto check = [&bad](bool ok) { bad += ok ? 0 : 1; };
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::string> words;
    clib::split_to_words(" \tm" + n + "  x" + n + "\t", " \t", &words);
    check(words == std::vector<std::string>{"m" + n, "x" + n});

    std::list<std::string> list_words;
    // The delimiter counts as a whole string here: "b-3" keeps its single hyphen, and the "--" at
    // the end adds no empty word.
    clib::split_to_words("a" + n + "--b-" + n + "--", "--", &list_words);
    check(list_words == std::list<std::string>{"a" + n, "b-" + n});

    // Without a separator, runs of white space are skipped; with ',' the empty field between two
    // commas is kept.
    check(clib::split_string(" w" + n + "\n v ") == std::vector<std::string>{"w" + n, "v"});
    check(clib::split_string(n + ",," + n, ',') == std::vector<std::string>{n, "", n});

    std::string line = "\t " + n + " \r\n";
    check(clib::trim(line) == n);
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %s \n", n.c_str());
    clib::c_trim(buf);
    check(n == buf);

    std::string data = "e" + n + "e";
    clib::findAndReplaceAll(data, "e", "D");
    check(data == "D" + n + "D");
    check(clib::strcaseequal("ID" + n, "id" + n));
    // One digit stands before the point for these ids, so the E is at index 5: for id 3,
    // "3.500E+00" becomes "3.500D+00".
    check(clib::FortranFormat(id + 0.5, 16, 3) == formatString("%.3E", id + 0.5).replace(5, 1, "D"));
    check(clib::remove_filename_extension("d.x/run" + n + ".log") == "d.x/run" + n);
    check(clib::getFileName("d/f" + n) == "f" + n);
    check(base_filename("d\\g" + n) == "g" + n);

    const std::string long_text(3000 + id, 'a' + id % 26);
    check(formatString("%s|%d", long_text.c_str(), id) == long_text + "|" + n);
    check(format_string("<%d>", id) == "<" + n + ">");

    std::snprintf(buf, sizeof buf, "  h%s\trest%s  ", n.c_str(), n.c_str());
    char* p = buf;
    // The left side must run first, because strhed moves p past the first word and the right side
    // reads what p then points to.
    check(std::string(strhed(&p)) == "h" + n && std::string(p) == "rest" + n);

    std::vector<std::string> tokens;
    // Two tokens give a return value of 1, so the result is not the token count.
    check(tokenize(tokens, "t" + n + ", u", " ,") == 1 &&
          tokens == std::vector<std::string>{"t" + n, "u"});
    std::string quoted = "'q " + n + "'";
    check(sg_trim(quoted) == "q" + n);
    std::snprintf(buf, sizeof buf, "%d.5000", id);
    morphNumericString(buf, 3);
    check(n + ".5" == buf);

    // The zeroed fields give weekday Sun and month Jan whatever the real calendar says; id 3
    // yields "Sun Jan 4 03:00:00 2003".
    std::tm t{};
    t.tm_year = 100 + id;
    t.tm_mday = 1 + id % 28;
    t.tm_hour = id % 24;
    format_date_time(t, buf, sizeof buf);
    check(formatString("Sun Jan %d %02d:00:00 %d", 1 + id % 28, id % 24, 2000 + id) == buf);
    char now[32];
    // The shortest text, with a one-digit day, has 3+1+3+1+1+1+8+1+4 = 23 characters.
    check(std::strlen(get_now_date_time(now, sizeof now)) >= 23);
  }
  return bad;
}

}  // namespace

TEST(StringHelpersThreads, ConcurrentCallsGiveEachThreadItsOwnResults) {
  const int threads = 8, rounds = 300;
  std::atomic<int> bad{0};
  std::vector<std::thread> pool;
  for (int id = 0; id < threads; ++id) {
    // The id is copied because the loop variable changes while the threads run; bad is shared, and
    // joining before the load makes the total complete.
    pool.emplace_back([id, &bad] { bad += exercise(id, rounds); });
  }
  for (auto& t : pool) t.join();
  EXPECT_EQ(bad.load(), 0);
}
