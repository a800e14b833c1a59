// printer_command_test.cpp -- biorhythm-headless printing to a command
// (--printer '|COMMAND'): each report a run of its own, the command's words
// on standard error, and every way a command fails a report: it cannot be
// found, exits with a failure before or after reading, closes its input, or
// stops reading. Each failure is told under the closing question, and no
// process of the command is left, running or unreaped: not when the program
// is ended by a signal, nor what a command left in a session of its own. A
// command that leaves a process running (setsid -f, nohup ... &, ( ... &))
// prints its report at once, and what it left is ended at the report's end,
// said in one line. A command never meets the program's terminal, even
// under "stty tostop".
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "printer/printer_device.h"
#include "support/device.h"
#include "support/live_headless.h"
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

// The fields of /proc/PID/stat a test looks at.
struct ProcessState {
  pid_t Pid = 0;
  std::string Name;  // the command's name (comm)
  char State = '?';  // 'Z': a zombie, ended and not reaped
  pid_t Parent = 0, Group = 0;
};

// Every process there is now.
std::vector<ProcessState> Processes() {
  std::vector<ProcessState> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    std::string stat = ReadWholeFile(std::string("/proc/") + entry->d_name + "/stat");
    std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;  // it ended meanwhile
    ProcessState process;
    process.Pid = static_cast<pid_t>(pid);
    process.Name = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 1));
    rest >> process.State >> process.Parent >> process.Group;
    found.push_back(process);
  }
  closedir(proc);
  return found;
}

// The names of the processes of group that still run (zombies are done).
std::vector<std::string> RunningInGroup(pid_t group) {
  std::vector<std::string> names;
  for (const ProcessState& p : Processes())
    if (p.Group == group && p.State != 'Z') names.push_back(p.Name);
  return names;
}

int ZombieChildren(pid_t parent) {
  int zombies = 0;
  for (const ProcessState& p : Processes()) zombies += p.Parent == parent && p.State == 'Z';
  return zombies;
}

// Polls until check() holds, at most ms; the last result.
template <typename Check>
bool Within(int ms, Check check) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (!check() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return check();
}

// The process a command leaves writes its pid to left.txt; the command ends
// only once it has.
const std::string LeftProcess = "sh -c 'echo $$ >>left.txt; exec sleep 300'";
const std::string OnceItIsLeft = "\nwhile [ ! -s left.txt ]; do sleep 0.05; done";

pid_t LeftPid(const std::string& dir) {
  std::ifstream in(dir + "/left.txt");
  pid_t pid = 0;
  if (!(in >> pid) || pid <= 1) ADD_FAILURE() << "the command left no process";
  return pid > 1 ? pid : 0;
}

// True when the process whose pid is in dir/left.txt is gone: neither
// running nor a zombie (the program has reaped it).
bool LeftProcessGone(const std::string& dir) {
  pid_t pid = LeftPid(dir);
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// True when it still runs (a zombie does not: once the program is gone, its
// zombies are another process's to reap).
bool LeftProcessRuns(const std::string& dir) {
  pid_t pid = LeftPid(dir);
  for (const ProcessState& p : Processes())
    if (p.Pid == pid && p.State != 'Z') return true;
  return false;
}

// A test that failed leaves nothing either.
void EndLeftProcess(const std::string& dir) {
  if (pid_t pid = LeftPid(dir); pid > 0) kill(pid, SIGKILL);
}

pid_t GroupOf(const std::string& dir) {
  std::ifstream in(dir + "/group.txt");
  pid_t group = 0;
  return in >> group ? group : 0;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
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
  options
      .Printer = "|if [ ! -e failed-once ]; then touch failed-once; head -c 100 >/dev/null; exit 1; fi; cat >paper.txt";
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

// ---- The program ended by a signal while a command runs ----

struct EndingSignalCase {
  const char* Name;
  int Signal;
};
std::ostream& operator<<(std::ostream& out, const EndingSignalCase& c) { return out << c.Name; }

const EndingSignalCase EndingSignalCases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

class SignalledWhileACommandRuns : public ::testing::TestWithParam<EndingSignalCase> {};

// The command has left a process in a session of its own, read the report
// and runs on (a spooler at work) when the program is told to end: it ends
// by that signal as before, and the whole group of the command goes with
// it, not only the shell, and so does what it left.
TEST_P(SignalledWhileACommandRuns, StopsTheCommandsWholeGroup) {
  std::string dir = MakeRunFolder();
  LiveRun run = StartLive({HeadlessBinary(), "--trace", "trace.txt", "--printer",
                           "|" + TellGroup + "setsid -f " + LeftProcess + "; cat >/dev/null; sleep 37"},
                          dir, "trace.txt");
  ASSERT_GT(run.Pid, 0);
  ASSERT_TRUE(Type(run, "\n" + SamplePass("Y")));
  pid_t group = 0;
  ASSERT_TRUE(Within(20000, [&] {
    group = GroupOf(dir);
    std::vector<std::string> running = group > 0 ? RunningInGroup(group) : std::vector<std::string>{};
    return std::find(running.begin(), running.end(), "sleep") != running.end() &&
           !ReadWholeFile(dir + "/left.txt").empty();
  })) << "the command did not get as far as its sleep";
  ASSERT_EQ(kill(run.Pid, GetParam().Signal), 0);
  ASSERT_TRUE(WaitForEnd(run, 5000));
  EXPECT_EQ(EndingSignal(run), GetParam().Signal) << "status " << run.Status;
  EXPECT_TRUE(Within(2000, [&] { return RunningInGroup(group).empty(); }))
      << "still running in the command's group: " << Joined(RunningInGroup(group));
  for (const ProcessState& p : Processes())  // a test that failed leaves nothing either
    if (p.Group == group && p.State != 'Z') kill(p.Pid, SIGKILL);
  EXPECT_TRUE(Within(2000, [&] { return !LeftProcessRuns(dir); })) << "what the command left runs on";
  EndLeftProcess(dir);
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledWhileACommandRuns, ::testing::ValuesIn(EndingSignalCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- What a command leaves in a session of its own ----

// Each report's command starts a process in a session of its own that closes
// its descriptors (a daemon) and ends while the command still runs: once the
// command is gone it is the program's child, the program being the
// subreaper. Each is reaped by its report's end, so none is left a zombie
// however many reports there are.
TEST(PrinterCommand, WhatACommandLeftInASessionOfItsOwnIsReapedByTheReportsEnd) {
  std::string dir = MakeRunFolder();
  std::ofstream(dir + "/daemon.sh") << "i=3; while [ $i -lt 64 ]; do eval \"exec $i>&-\"; i=$((i + 1)); done\n"
                                       "sleep 0.2\n";
  LiveRun run = StartLive({HeadlessBinary(), "--trace", "trace.txt", "--printer",
                           "|cat >/dev/null; (setsid sh ./daemon.sh </dev/null &); sleep 0.8"},
                          dir, "trace.txt");
  ASSERT_GT(run.Pid, 0);
  ASSERT_TRUE(Type(run, "\n" + SamplePass("Y") + "Y\n" + SamplePass("Y") + "Y\n" + SamplePass("Y")));
  // The third closing question: title, then five lines a pass.
  ASSERT_TRUE(WaitForReads(run, 16));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ZombieChildren(run.Pid), 0) << "zombies left by three reports' commands";
  ASSERT_TRUE(Type(run, "N\n"));
  ASSERT_TRUE(WaitForEnd(run, 10000));
  EXPECT_EQ(ExitCode(run), 0);
  EXPECT_EQ(ReadWholeFile(dir + "/LPT1"), "") << "the report went to the command";
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

// ---- What a command leaves running ----

struct LeavingCommand {
  const char* Name;
  std::string Leaves;  // how the command leaves LeftProcess running
};
std::ostream& operator<<(std::ostream& out, const LeavingCommand& c) { return out << c.Name; }

const LeavingCommand LeavingCommands[] = {
    {"InASessionOfItsOwn", "setsid -f " + LeftProcess},
    {"WithNohupInTheBackground", "nohup " + LeftProcess + " >/dev/null 2>&1 &"},
    {"FromASubshellInTheBackground", "(" + LeftProcess + " &)"},
};

class CommandThatLeavesAProcess : public ::testing::TestWithParam<LeavingCommand> {};

// The command reads the whole report, leaves a process running and exits 0:
// the report is printed at once, not failed at the limit; what it left is
// ended by the report's end (at the closing question, the program running
// on), and one line says so.
TEST_P(CommandThatLeavesAProcess, PrintsTheReportAndEndsWhatItLeftAtTheJobsEnd) {
  std::string dir = MakeRunFolder();
  LiveRun run = StartLive({HeadlessBinary(), "--frames", "frames", "--trace", "trace.txt", "--printer",
                           "|cat >paper.txt; " + GetParam().Leaves + OnceItIsLeft},
                          dir, "trace.txt");
  ASSERT_GT(run.Pid, 0);
  auto start = Clock::now();
  ASSERT_TRUE(Type(run, "\n" + SamplePass("Y")));
  ASSERT_TRUE(WaitForReads(run, 6));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_LT(ms, PrinterStallLimitMs / 2) << "the report waited on what the command left";
  EXPECT_TRUE(LeftProcessGone(dir)) << "what the command left runs on past its report";
  EndLeftProcess(dir);
  ASSERT_TRUE(Type(run, "N\n"));
  ASSERT_TRUE(WaitForEnd(run, 10000));
  EXPECT_EQ(ExitCode(run), 0);
  std::vector<std::string> reads;
  for (const ::TraceLine& line : ReadTrace(dir + "/trace.txt"))
    if (line.Kind == "read") reads.push_back(line.Frame);
  ASSERT_EQ(reads.size(), 6u);
  EXPECT_FALSE(ShowsPrinterMessage(LoadFrame(dir + "/frames/" + reads[5])));
  EXPECT_EQ(ReadWholeFile(dir + "/paper.txt"), SampleReport());
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"),
            "biorhythm-headless: ended 1 process the print command left running\n");
  EXPECT_EQ(ZombieChildren(run.Pid), 0);
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandThatLeavesAProcess, ::testing::ValuesIn(LeavingCommands),
                         [](const auto& c) { return std::string(c.param.Name); });

// What a command left in a session of its own, and a shell it left in the
// background that started a process of its own: every one is ended by the
// report's end, and the one line counts them all (how many processes a
// shell makes of its lines is its own affair: at least the two).
TEST(PrinterCommand, WhatACommandLeftIsEndedDownToItsLastDescendant) {
  HeadlessOptions options;
  options.Printer = "|cat >paper.txt; setsid -f " + LeftProcess + "; (sh -c '" +
                    "sleep 300 & echo $! >>left.txt; sleep 301' &)" +
                    "\nuntil [ -s left.txt ] && [ $(wc -l <left.txt) -ge 2 ]; do sleep 0.05; done";
  HeadlessRun run = RunHeadless("\n" + SamplePass("Y") + "N\n", options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_FALSE(ShowsPrinterMessage(ClosingQuestionFrame(run)));
  EXPECT_EQ(ReadWholeFile(run.Dir + "/paper.txt"), SampleReport());
  std::ifstream in(run.Dir + "/left.txt");
  int count = 0;
  for (pid_t pid = 0; in >> pid; ++count) {
    EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "process " << pid << " left running";
    if (kill(pid, 0) == 0) kill(pid, SIGKILL);
  }
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(std::regex_match(run.Err, std::regex("biorhythm-headless: ended [2-9] processes the print command "
                                                   "left running\n")))
      << run.Err;
}

// ---- A command and the program's terminal ----

struct TerminalCase {
  const char* Name;
  std::string Command;
  const char* Said;  // what reaches the terminal, the program's standard error
};
std::ostream& operator<<(std::ostream& out, const TerminalCase& c) { return out << c.Name; }

const TerminalCase TerminalCases[] = {
    // A spooler's word after it queued the job ("request id is ...").
    {"WritesToIt", "cat >/dev/null; echo request id is 7", "request id is 7"},
    // A command that asks the terminal is told there is none, and goes on.
    {"ReadsIt", "cat >/dev/null; if read answer </dev/tty; then exit 1; fi", "/dev/tty"},
};

class CommandUnderATerminal : public ::testing::TestWithParam<TerminalCase> {};

// The program runs in the foreground of a terminal with "stty tostop", its
// standard error that terminal, as from an interactive shell. The command
// has no terminal of its own to be stopped by: the report prints at once
// and what the command says reaches the terminal.
TEST_P(CommandUnderATerminal, NeitherStopsItNorTakesIt) {
  std::string dir = MakeRunFolder();
  std::ofstream(dir + "/keys.txt") << "\n" + SamplePass("Y") + "N\n";
  int terminal = -1;
  auto start = Clock::now();
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0) << std::strerror(errno);
  if (pid == 0) {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag |= TOSTOP;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    int keys = open((dir + "/keys.txt").c_str(), O_RDONLY);
    if (chdir(dir.c_str()) != 0 || keys < 0 || dup2(keys, STDIN_FILENO) < 0) _exit(126);
    std::string printer = "|" + GetParam().Command;
    execl(HeadlessBinary().c_str(), "biorhythm-headless", "--frames", "frames", "--trace", "trace.txt", "--printer",
          printer.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // What the terminal shows, read as it comes, until the program has ended.
  std::string shown;
  int status = 0;
  bool ended = false;
  while (!ended && Clock::now() < start + std::chrono::seconds(30)) {
    pollfd output{terminal, POLLIN, 0};
    if (poll(&output, 1, 20) == 1) {
      char chunk[512];
      ssize_t n = read(terminal, chunk, sizeof chunk);
      if (n > 0) shown.append(chunk, static_cast<std::size_t>(n));
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(terminal);
  ASSERT_TRUE(ended) << "still running after 30 s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_LT(ms, PrinterStallLimitMs / 2) << "the command was stopped until the limit";
  EXPECT_NE(shown.find(GetParam().Said), std::string::npos) << "the terminal showed: " << shown;
  std::vector<::TraceLine> trace = ReadTrace(dir + "/trace.txt");
  std::vector<std::string> reads;
  for (const ::TraceLine& line : trace)
    if (line.Kind == "read") reads.push_back(line.Frame);
  ASSERT_EQ(reads.size(), 6u);
  Frame question = LoadFrame(dir + "/frames/" + reads[5]);
  EXPECT_TRUE(ShowsClosingQuestion(question));
  EXPECT_FALSE(ShowsPrinterMessage(question));
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandUnderATerminal, ::testing::ValuesIn(TerminalCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- No process to be had ----

// The program as a user of its own held to a process limit (RLIMIT_NPROC:
// root is not held to it): with a limit of 1 the command cannot be started;
// with 2 it can (a shell that reads the report with its builtins alone, so
// forks nothing), but the thread that waits for its end cannot, so it is
// stopped at once. That report fails with the printer's line, nothing of
// the command is left, and the run goes on to N.
struct ProcessLimitCase {
  const char* Name;
  const char* Limit;
  std::string Command;  // after TellGroup
  bool CommandStarts;   // the shell ran
};
std::ostream& operator<<(std::ostream& out, const ProcessLimitCase& c) { return out << c.Name; }

const ProcessLimitCase ProcessLimitCases[] = {
    {"NoProcessForTheCommand", "--nproc=1", "cat >paper.txt", false},
    {"NoThreadToWaitForItsEnd", "--nproc=2", "while read -r line; do echo \"$line\" >>paper.txt; done", true},
};

class CommandUnderAProcessLimit : public ::testing::TestWithParam<ProcessLimitCase> {};

TEST_P(CommandUnderAProcessLimit, FailsThatReportAlone) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0 || access("/usr/bin/prlimit", X_OK) != 0)
    GTEST_SKIP() << "needs root, setpriv and prlimit to run the program as a user held to a process limit";
  std::string dir = MakeRunFolder();
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  // The build folder may be closed to that user (a clone under /root).
  const std::string copy = dir + "/biorhythm-headless";
  std::filesystem::copy_file(HeadlessBinary(), copy);
  // Under the sanitizers the leak check at exit needs a thread of its own,
  // which the limit does not allow: it is left out for this run alone.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string noLeakCheck = std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0";
  LiveRun run = StartLive(
      {"/usr/bin/env", noLeakCheck, "/usr/bin/setpriv", "--reuid=64124", "--regid=64124", "--clear-groups", "--", "/usr/bin/prlimit", GetParam().Limit,
       "--", copy, "--frames", "frames", "--trace", "trace.txt", "--printer", "|" + TellGroup + GetParam().Command},
      dir, "trace.txt");
  ASSERT_GT(run.Pid, 0);
  ASSERT_TRUE(Type(run, "\n" + SamplePass("Y") + "N\n"));
  ASSERT_TRUE(WaitForEnd(run, 20000));
  EXPECT_EQ(ExitCode(run), 0) << "status " << run.Status << ": " << ReadWholeFile(dir + "/stderr.txt");
  std::vector<std::string> reads;
  for (const ::TraceLine& line : ReadTrace(dir + "/trace.txt"))
    if (line.Kind == "read") reads.push_back(line.Frame);
  ASSERT_EQ(reads.size(), 6u);
  Frame question = LoadFrame(dir + "/frames/" + reads[5]);
  EXPECT_TRUE(ShowsClosingQuestion(question));
  EXPECT_TRUE(ShowsPrinterMessage(question));
  if (GetParam().CommandStarts) {
    // The command is ended as soon as it starts: it may not have run at
    // all, or only opened group.txt before it was killed (about one run in
    // five under the sanitizers). Either way it ran nothing else.
    std::string told = std::filesystem::exists(dir + "/group.txt") ? ReadWholeFile(dir + "/group.txt") : "";
    if (told.find_first_of("0123456789") != std::string::npos) EXPECT_TRUE(GroupGone(dir));
  } else {
    EXPECT_FALSE(std::filesystem::exists(dir + "/group.txt")) << "the command ran: the limit held nothing back";
  }
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Limits, CommandUnderAProcessLimit, ::testing::ValuesIn(ProcessLimitCases),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
