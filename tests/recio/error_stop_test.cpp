// The error stop: one line on standard error naming the unit and file,
// exit status 2, every unit flushed first; and the orderly stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

// One way to fail: the text of the input file, the call that must stop the program, and the exact
// line it must leave. The name only labels a failed check.
struct StopCase {
  const char* name;
  const char* input;
  void (*action)();
  const char* want;  // expected standard error
};

// The input holds two values in its single record, so the third item makes the read go on to a
// record that is not there.
void read_three_reals() {
  double a, b, c;
  recio::read_free(1, {a, b, c});
}
// The blank first record is passed over in search of a value, which is why the message speaks of
// record 2.
void read_an_integer() {
  int i;
  recio::read_free(1, {i});
}
// With an empty file the first read already stops the program. The message then says "at its
// start", as there is no last record to name.
void read_two_records() {
  std::string buf(80, ' ');
  recio::read_record(1, buf);
  recio::read_record(1, buf);
}
// Leaves unit 1 alone and opens its own scratch file, in which no record was ever written, so the
// message must name unit 11 and not the input file.
void read_a_missing_record() {
  double x;
  recio::open(11, "ioso.scr", recio::OpenSpec::direct(8));
  recio::read_direct(11, 5, &x, sizeof x);
}

TEST(ErrorStop, OneLineNamingUnitAndFileWithStatusTwo) {
  const StopCase cases[] = {
      {"end of file", "1.0 2.0\n", read_three_reals,
       "recio: unit 1 (file 'vantor.inp'): end of file after record 1\n"},
      {"not a number", "\n1.5\n", read_an_integer,
       "recio: unit 1 (file 'vantor.inp'), record 2: bad integer '1.5' for item 1\n"},
      {"empty file", "", read_two_records, "recio: unit 1 (file 'vantor.inp'): end of file at its start\n"},
      {"missing record", "", read_a_missing_record,
       "recio: unit 11 (file 'ioso.scr'): record 5 does not exist\n"},
  };
  for (const StopCase& c : cases) {
    tavro_test::TempDir dir;
    tavro_test::write_file(dir.file("vantor.inp"), c.input);
    // The stop ends its process, so each case runs in a child. The relative file names inside it
    // resolve in the directory passed as the last argument.
    const auto r = tavro_test::run_in_child(
        [&] {
          // Unit 3 is open, with a line written and never closed, when the action stops the
          // program. The line reaches the file only if the stop flushes other units than the
          // failing one, and "not reached" would show up there if the action returned.
          recio::open(3, "vantor.out");
          recio::write_record(3, "report line before the stop");
          recio::open(1, "vantor.inp", recio::OpenSpec::text(recio::OpenStatus::Old));
          c.action();
          recio::write_record(3, "not reached");
        },
        dir.path());
    EXPECT_TRUE(r.exited) << c.name;
    EXPECT_EQ(r.status, recio::kErrorStopStatus) << c.name;
    EXPECT_EQ(r.err, c.want) << c.name;
    EXPECT_EQ(tavro_test::read_file(dir.file("vantor.out")), "report line before the stop\n") << c.name;
  }
}

TEST(ErrorStop, FailedOpenNamesTheFile) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [] { recio::open(2, "vantor_basis", recio::OpenSpec::text(recio::OpenStatus::Old)); }, dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "recio: unit 2 (file 'vantor_basis'): file not found\n");
}

// Neither unit is closed before the stop, yet both files must be complete: the 8 bytes of one
// direct record, and the text line with the leading blank that a free-format write puts first.
TEST(ErrorStop, OrderlyStopFlushesAndKeepsFiles) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [] {
        const double x = 2.5;
        recio::open(11, "ioso.scr", recio::OpenSpec::direct(8));
        recio::write_direct(11, 1, &x, sizeof x);
        recio::open(3, "vantor.out");
        recio::write_free(3, "READBAS: ALLOCATION FAILED");
        recio::stop(0);
      },
      dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(tavro_test::read_file(dir.file("vantor.out")), " READBAS: ALLOCATION FAILED\n");
  EXPECT_EQ(tavro_test::read_file(dir.file("ioso.scr")).size(), 8u);
}

// A unit that cannot take its last bytes changes neither the stop's status
// nor what the program said: its one line stands alone on standard error.
TEST(ErrorStop, OrderlyStopKeepsItsStatusWhenAUnitCannotBeFlushed) {
  tavro_test::TempDir dir;
  const auto r = tavro_test::run_in_child(
      [] {
        // On Linux /dev/full opens normally but refuses every write for lack of space, so the
        // record cannot be delivered when the stop flushes the unit.
        recio::open(6, "/dev/full");
        recio::write_record(6, "lost");
        std::fprintf(stderr, "THE PROGRAM'S OWN MESSAGE\n");
        recio::stop(1);
      },
      dir.path());
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "THE PROGRAM'S OWN MESSAGE\n");
}

}  // namespace

// Asked for, both stops throw their status after doing what they do before
// an exit (the line written, the units flushed), and the process goes on.
TEST(ErrorStop, ThrownWhenAskedAndTheProcessGoesOn) {
  tavro_test::TempDir dir;
  tavro_test::write_file(dir.file("vantor.inp"), "1.0\n");
  const auto r = tavro_test::run_in_child(
      [] {
        // Set inside the child, so the switch does not carry over to other tests in the parent
        // process.
        recio::throw_on_stop(true);
        recio::open(3, "vantor.out");
        recio::write_record(3, "before");
        recio::open(1, "vantor.inp", recio::OpenSpec::text(recio::OpenStatus::Old));
        // Collects both thrown statuses in one exit code: the error stop gives 10 * 2 = 20 and
        // stop(1) adds 1, which makes the 21 checked below. A stop that ended the process itself
        // would leave 2 or 1.
        int statuses = 0;
        try {
          double a, b;
          recio::read_free(1, {a, b});
        } catch (const recio::Stopped& s) {
          statuses = 10 * s.status;
        }
        // Read back while unit 3 is still open, so the line can be there only if the error stop
        // flushed it before throwing. Status 7 tells this failure from a wrong sum.
        if (tavro_test::read_file("vantor.out") != "before\n") std::exit(7);
        try {
          recio::stop(1);
        } catch (const recio::Stopped& s) {
          statuses += s.status;
        }
        // Unit 3 must still take records after two stops; the exit that follows has to bring this
        // one to the file, as nothing closes the unit.
        recio::write_record(3, "after");
        std::exit(statuses);
      },
      dir.path());
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 21);
  EXPECT_EQ(r.err, "recio: unit 1 (file 'vantor.inp'): end of file after record 1\n");
  EXPECT_EQ(tavro_test::read_file(dir.file("vantor.out")), "before\nafter\n");
}
