// printer_command_test.cpp -- biorhythm-headless printing to a command
// (--printer '|COMMAND'): each report a run of its own, the command's words
// on standard error, and every way a command fails a report: it cannot be
// found, exits with a failure before or after reading, closes its input, or
// stops reading. Each failure is told under the closing question, and no
// process of the command is left, running or unreaped.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

#include "printer/printer_device.h"
#include "support/device.h"
#include "support/run_headless.h"
#include "support/screen.h"

namespace {

using Clock = std::chrono::steady_clock;


// Each command writes its shell's pid, the leader of its process group, to group.txt.
const std::string TellGroup = "echo $$ >>group.txt; ";

// True when no process is left in the group: none running, none a zombie.
bool GroupGone(const std::string& dir) {
  std::ifstream in(dir + "/group.txt");
  pid_t group = 0;
  if (!(in >> group) || group <= 1) {
    ADD_FAILURE() << "the command did not tell its group";
    return false;
  }
  return kill(-group, 0) != 0 && errno == ESRCH;
}

Frame ClosingQuestionFrame(const HeadlessRun& run) {
  std::vector<std::size_t> reads = run.Reads();
  if (reads.size() < 6) {
    ADD_FAILURE() << "only " << reads.size() << " lines were asked for";
    return Frame{};
  }
  return run.FrameAt(reads[5]);
}

// ---- A command that prints ----

// Two reports, two runs of the command, each given one whole report; what
// the command says on standard output (a spooler's job number) is not the
// program's output but joins its standard error.
TEST(PrinterCommand, EachReportIsOneRunGivenTheWholeReport) {
  HeadlessOptions options;
  options.Printer = "|cat >report-$$.txt; echo $$ >>runs.txt; echo queued";
  HeadlessRun run = RunHeadless("\n" + SamplePass("Y") + "Y\n" + SamplePass("Y") + "N\n", options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_FALSE(ShowsPrinterMessage(ClosingQuestionFrame(run)));
  std::ifstream runs(run.Dir + "/runs.txt");
  std::string first, second, more;
  ASSERT_TRUE(runs >> first >> second) << "fewer than two runs";
  EXPECT_FALSE(runs >> more) << "more than two runs";
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadWholeFile(run.Dir + "/report-" + first + ".txt"), SampleReport());
  EXPECT_EQ(ReadWholeFile(run.Dir + "/report-" + second + ".txt"), SampleReport());
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "queued\nqueued\n");
}

// A job dropped by a failed command leaves nothing on paper: the next job,
// a new run, starts with the report, not with a line end owed to the first.
TEST(PrinterCommand, AReportAfterAFailedOneStartsWithTheReport) {
  HeadlessOptions options;
  options.Printer = "|if [ ! -e failed-once ]; then touch failed-once; head -c 100 >/dev/null; exit 1; fi; cat >paper.txt";
  HeadlessRun run = RunHeadless("\n" + SamplePass("Y") + "Y\n" + SamplePass("Y") + "N\n", options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(ShowsPrinterMessage(ClosingQuestionFrame(run)));
  EXPECT_EQ(ReadWholeFile(run.Dir + "/paper.txt"), SampleReport());
}

// ---- Commands that fail the report ----

struct FailingCommand {
  const char* Name;
  std::string Body;    // the command after TellGroup
  bool WaitsTheLimit;  // the failure shows only once the command has not ended for the limit
  const char* Said;    // a text on standard error, or null for none at all
};
std::ostream& operator<<(std::ostream& out, const FailingCommand& c) { return out << c.Name; }

const FailingCommand FailingCommands[] = {
    {"NotFound", "no-such-print-command", false, "not found"},
    {"ExitsOneWithoutReading", "exit 1", false, nullptr},
    // A success that never read the report printed nothing.
    {"ExitsZeroWithoutReading", "exit 0", false, nullptr},
    {"ReadsAllThenExitsOne", "cat >/dev/null; echo out of paper >&2; exit 1", false, "out of paper"},
    {"KilledBySignal", "cat >/dev/null; kill -9 $$", false, nullptr},
    // The program never waits on a command that closed its input...
    {"ClosesItsInputAndRunsOn", "exec 0<&-; sleep 600", false, nullptr},
    // ...but gives one that holds it and never reads the limit, then stops it.
    {"StopsReading", "sleep 600", true, nullptr},
};

class FailingPrinterCommand : public ::testing::TestWithParam<FailingCommand> {};

TEST_P(FailingPrinterCommand, FailsTheReportAndLeavesNoProcess) {
  HeadlessOptions options;
  options.Printer = "|" + TellGroup + GetParam().Body;
  options.TimeoutSeconds = 60;
  auto start = Clock::now();
  HeadlessRun run = RunHeadless("\n" + SamplePass("Y") + "N\n", options);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(run.ExitCode, 0);
  Frame question = ClosingQuestionFrame(run);
  EXPECT_TRUE(ShowsClosingQuestion(question));
  EXPECT_TRUE(ShowsPrinterMessage(question));
  EXPECT_TRUE(GroupGone(run.Dir));
  if (GetParam().WaitsTheLimit) {
    EXPECT_GE(ms, PrinterStallLimitMs);
    EXPECT_LE(ms, PrinterStallLimitMs + 5000);
  } else {
    EXPECT_LT(ms, PrinterStallLimitMs / 2) << "the program waited on a command that was done";
  }
  EXPECT_EQ(run.Out, "");
  if (GetParam().Said) {
    EXPECT_NE(run.Err.find(GetParam().Said), std::string::npos) << run.Err;
  } else {
    EXPECT_EQ(run.Err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, FailingPrinterCommand, ::testing::ValuesIn(FailingCommands),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- What a command leaves behind ----

// A command that started a process of its own and stopped reading: the stop
// at the limit takes that process too, and the program reaps it (else it
// would be the init process's zombie), before the window is closed at the
// closing question.
TEST(PrinterCommand, WhatAStoppedCommandStartedIsStoppedAndReapedToo) {
  HeadlessOptions options;
  options.Printer = "|" + TellGroup + "(sleep 600 &) ; sleep 600";
  options.TimeoutSeconds = 60;
  HeadlessRun run = RunHeadless("\n" + SamplePass("Y"), options);
  EXPECT_EQ(run.ExitCode, 255);
  EXPECT_TRUE(GroupGone(run.Dir));
}

}  // namespace
