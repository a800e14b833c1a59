// faults_test.cpp -- biorhythm-headless under faults and hostile input: a
// printer that fails in each way a device can and then comes back, one that
// stops taking bytes (and the keys typed while it does) and one that takes
// them slowly, the keyboard closed at every prompt, left non-blocking or
// unreadable, Ctrl-Break, SIGINT and SIGTERM, and the longest name and lines
// there can be.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/framebuffer.h"
#include "printer/printer_device.h"
#include "support/device.h"
#include "support/live_headless.h"
#include "support/run_headless.h"
#include "support/screen.h"

namespace {

constexpr int LightBlue = 9, Yellow = 14;
const std::string EarlierJob = "A job printed before this run\r\n";

// The frame of the trace's n-th read (from 1), under dir/out/frames.
Frame FrameOfRead(const std::string& dir, int n) {
  for (const TraceLine& line : ReadTrace(dir + "/out/trace.txt"))
    if (line.Kind == "read" && --n == 0) return LoadFrame(dir + "/out/frames/" + line.Frame);
  ADD_FAILURE() << "no such read in the trace";
  return Frame{};
}

// A run that should end at once; a hang fails in seconds, not minutes.
HeadlessOptions Quick() {
  HeadlessOptions options;
  options.TimeoutSeconds = 20;
  return options;
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// ---- The printer device fails, then works again ----

enum class Fault { FullDevice, LinkIntoMissingFolder, PipeWithoutReader, FolderNotWritable };

struct FaultCase {
  const char* Name;
  Fault What;
};
std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.Name; }

// Pass 1 prints while the device fails, pass 2 after it was mended; the
// program runs on throughout and tells of the failure under the question.
class PrinterFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    dir = MakeRunFolder();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(mkdir((dir + "/out").c_str(), 0777), 0);
    chmod((dir + "/out").c_str(), 0777);
    if (GetParam().What == Fault::FolderNotWritable && geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "running as root without setpriv: a folder cannot be made unwritable";
  }

  void TearDown() override {
    if (reader >= 0) close(reader);
    chmod(dir.c_str(), 0755);
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }

  std::string At(const std::string& name) const { return dir + "/" + name; }

  void Break() {
    switch (GetParam().What) {
      case Fault::FullDevice:
        WriteFileText(At("paper.txt"), EarlierJob);
        ASSERT_EQ(symlink("/dev/full", At("LPT1").c_str()), 0);
        break;
      case Fault::LinkIntoMissingFolder:
        WriteFileText(At("paper.txt"), EarlierJob);
        ASSERT_EQ(symlink("missing/lpt", At("LPT1").c_str()), 0);
        break;
      case Fault::PipeWithoutReader: ASSERT_EQ(mkfifo(At("LPT1").c_str(), 0644), 0); break;
      case Fault::FolderNotWritable: ASSERT_EQ(chmod(dir.c_str(), 0555), 0); break;
    }
  }

  void Mend() {
    switch (GetParam().What) {
      case Fault::FullDevice:
        ASSERT_EQ(unlink(At("LPT1").c_str()), 0);
        ASSERT_EQ(symlink("paper.txt", At("LPT1").c_str()), 0);
        break;
      case Fault::LinkIntoMissingFolder:
        ASSERT_EQ(mkdir(At("missing").c_str(), 0755), 0);
        ASSERT_EQ(rename(At("paper.txt").c_str(), At("missing/lpt").c_str()), 0);
        break;
      case Fault::PipeWithoutReader:
        // The spooler starts: a reader holds the pipe open.
        reader = open(At("LPT1").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        break;
      case Fault::FolderNotWritable: ASSERT_EQ(chmod(dir.c_str(), 0777), 0); break;
    }
  }

  // What reached the paper: the file the device leads to, or what the pipe holds.
  std::string Paper() {
    switch (GetParam().What) {
      case Fault::FullDevice: return ReadWholeFile(At("paper.txt"));
      case Fault::LinkIntoMissingFolder: return ReadWholeFile(At("missing/lpt"));
      case Fault::PipeWithoutReader: {
        std::string text;
        char chunk[4096];
        ssize_t n;
        while (reader >= 0 && (n = read(reader, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
        return text;
      }
      case Fault::FolderNotWritable: return ReadWholeFile(At("LPT1"));
    }
    return {};
  }

  std::string EarlierContent() const {
    Fault f = GetParam().What;
    return f == Fault::FullDevice || f == Fault::LinkIntoMissingFolder ? EarlierJob : "";
  }

  LiveRun Start() {
    std::vector<std::string> argv = {HeadlessBinary(), "--frames", "out/frames", "--trace", "out/trace.txt"};
    // Root writes anywhere: the program then runs as nobody, for whom the folder is closed.
    // The build folder may be closed to nobody too (a clone under /root), so it
    // runs a copy of the program kept in the run folder.
    if (GetParam().What == Fault::FolderNotWritable && geteuid() == 0) {
      argv[0] = At("biorhythm-headless");
      std::filesystem::copy_file(HeadlessBinary(), argv[0]);
      argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    }
    return StartLive(argv, dir, "out/trace.txt");
  }

  std::string dir;
  int reader = -1;
};

TEST_P(PrinterFault, IsToldAndTheNextReportPrintsOnceTheDeviceWorks) {
  Break();
  LiveRun run = Start();
  ASSERT_GT(run.Pid, 0);

  // Title, pass 1 with a report: the closing question is the 6th line asked for.
  ASSERT_TRUE(Type(run, "\n" + SamplePass("Y")));
  ASSERT_TRUE(WaitForReads(run, 6)) << ReadWholeFile(At("stderr.txt"));
  Frame failed = FrameOfRead(dir, 6);
  EXPECT_TRUE(ShowsClosingQuestion(failed));
  EXPECT_TRUE(ShowsPrinterMessage(failed));
  if (!EarlierContent().empty()) {
    EXPECT_EQ(ReadWholeFile(At("paper.txt")), EarlierContent());
  }
  if (GetParam().What == Fault::FolderNotWritable) {
    EXPECT_NE(access(At("LPT1").c_str(), F_OK), 0);
  }

  Mend();
  ASSERT_TRUE(Type(run, "Y\n" + SamplePass("Y")));
  ASSERT_TRUE(WaitForReads(run, 11)) << ReadWholeFile(At("stderr.txt"));
  Frame printed = FrameOfRead(dir, 11);
  EXPECT_TRUE(ShowsClosingQuestion(printed));
  EXPECT_FALSE(ShowsPrinterMessage(printed));
  EXPECT_EQ(Paper(), EarlierContent() + SampleReport());

  ASSERT_TRUE(Type(run, "N\n"));
  ASSERT_TRUE(WaitForEnd(run, 10000));
  EXPECT_EQ(ExitCode(run), 0);
  EXPECT_EQ(ReadWholeFile(At("stdout.txt")), "");
  EXPECT_EQ(ReadWholeFile(At("stderr.txt")), "");
}

const FaultCase FaultCases[] = {
    {"FullDevice", Fault::FullDevice},
    {"LinkIntoMissingFolder", Fault::LinkIntoMissingFolder},
    {"PipeWithoutReader", Fault::PipeWithoutReader},
    {"FolderNotWritable", Fault::FolderNotWritable},
};
INSTANTIATE_TEST_SUITE_P(Devices, PrinterFault, ::testing::ValuesIn(FaultCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- A printer that stops taking bytes, or takes them slowly ----

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// LPT1 a named pipe whose reader (the test) holds it open: a spooler.
class PipePrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeRunFolder();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(mkfifo((dir + "/LPT1").c_str(), 0644), 0);
    reader = open((dir + "/LPT1").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
  }
  void TearDown() override {
    if (reader >= 0) close(reader);
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }

  // Fills the pipe with bytes of no report, so the program's writes find it
  // full but for room bytes.
  std::string Fill(std::size_t room) {
    int writer = open((dir + "/LPT1").c_str(), O_WRONLY | O_NONBLOCK);
    int size = fcntl(writer, F_GETPIPE_SZ);
    std::string fill(static_cast<std::size_t>(size) - room, '#');
    EXPECT_EQ(write(writer, fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));
    close(writer);
    return fill;
  }

  std::string Drain() {
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(reader, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
    return text;
  }

  LiveRun Start(const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> argv = {HeadlessBinary(), "--frames", "out/frames", "--trace", "out/trace.txt"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    return StartLive(argv, dir, "out/trace.txt");
  }

  std::string dir;
  int reader = -1;
};

// The reader stops with the pipe all but full: the report stops in the middle
// of a line, fails once the pipe has taken no byte for the time limit, and the
// program goes on to the closing question, which tells of it. Once the reader
// reads again, the next report prints whole, from the start of a new line.
TEST_F(PipePrinter, StalledReaderFailsTheReportAtTheLimitAndTheNextOneStartsOnANewLine) {
  const std::string fill = Fill(1050);
  LiveRun run = Start();
  ASSERT_GT(run.Pid, 0);
  auto start = Clock::now();
  ASSERT_TRUE(Type(run, "\n" + SamplePass("Y")));
  ASSERT_TRUE(WaitForReads(run, 6, PrinterStallLimitMs + 20000)) << ReadWholeFile(dir + "/stderr.txt");
  long long waited = MsSince(start);
  EXPECT_GE(waited, PrinterStallLimitMs);
  EXPECT_LE(waited, PrinterStallLimitMs + 5000);
  Frame failed = FrameOfRead(dir, 6);
  EXPECT_TRUE(ShowsClosingQuestion(failed));
  EXPECT_TRUE(ShowsPrinterMessage(failed));

  // What got through before the stall stays: the start of the report, cut mid-line.
  const std::string paper = Drain();
  ASSERT_EQ(paper.substr(0, fill.size()), fill);
  const std::string cut = paper.substr(fill.size());
  ASSERT_FALSE(cut.empty());
  EXPECT_LE(cut.size(), 1050u);
  EXPECT_EQ(SampleReport().substr(0, cut.size()), cut);
  EXPECT_NE(cut.back(), '\n') << "the case meant to test a cut line ended one";

  ASSERT_TRUE(Type(run, "Y\n" + SamplePass("Y")));
  ASSERT_TRUE(WaitForReads(run, 11)) << ReadWholeFile(dir + "/stderr.txt");
  EXPECT_FALSE(ShowsPrinterMessage(FrameOfRead(dir, 11)));
  EXPECT_EQ(Drain(), "\r\n" + SampleReport());

  ASSERT_TRUE(Type(run, "N\n"));
  ASSERT_TRUE(WaitForEnd(run, 10000));
  EXPECT_EQ(ExitCode(run), 0);
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
}

// A reader that takes a byte every 1.5 ms from a one-page pipe that starts
// full: the kernel frees room a page at a time, so each report waits about
// 6 s on the pipe, and the two together longer than the time limit. Neither
// fails: the limit counts from the last byte the device took.
TEST_F(PipePrinter, SlowReaderGetsEveryReportWhole) {
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
  const std::string fill = Fill(0);
  const std::size_t expected = fill.size() + 2 * SampleReport().size();
  std::string paper;
  std::atomic<bool> stop{false};
  std::thread slowReader([&] {
    auto start = Clock::now();
    for (std::size_t k = 0; paper.size() < expected && !stop; ++k) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(1500 * k));
      char byte;
      while (read(reader, &byte, 1) != 1 && !stop && Clock::now() < start + std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Clock::now() > start + std::chrono::seconds(60)) break;
      if (!stop) paper += byte;
    }
  });
  LiveRun run = Start();
  auto start = Clock::now();
  ASSERT_TRUE(Type(run, "\n" + SamplePass("Y") + "Y\n" + SamplePass("Y") + "N\n"));
  bool ended = WaitForEnd(run, 60000);
  long long took = MsSince(start);
  // The last page is still to be read when the program is done with it.
  if (!ended) stop = true;
  slowReader.join();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ExitCode(run), 0);
  EXPECT_GT(took, PrinterStallLimitMs) << "the reader was not slow enough to test anything";
  EXPECT_FALSE(ShowsPrinterMessage(FrameOfRead(dir, 6)));
  EXPECT_FALSE(ShowsPrinterMessage(FrameOfRead(dir, 11)));
  EXPECT_EQ(paper, fill + SampleReport() + SampleReport());
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
}

// ---- Keys typed while the printer stalls ----

// Keys a script marks as typed during the wait on a stalled printer
// (--wait-marks) reach that wait as the window's keys do: a Ctrl-Break or a
// close ends it, and the run, at once; other keys leave it waiting and stay
// for the next line.
struct StallKeysCase {
  const char* Name;
  bool TypedAhead;  // typed with the pass, before the wait begins; else while it waits
  std::string Keys;
  int Exit;
  bool AtOnce;      // the run ends within a second; else once the wait has run out
};
std::ostream& operator<<(std::ostream& out, const StallKeysCase& c) { return out << c.Name; }

class StalledPrinterKeys : public PipePrinter, public ::testing::WithParamInterface<StallKeysCase> {};

TEST_P(StalledPrinterKeys, ReachTheWait) {
  const StallKeysCase& c = GetParam();
  Fill(1050);
  LiveRun run = Start({"--wait-marks"});
  ASSERT_GT(run.Pid, 0);
  const std::string pass = "\n" + SamplePass("Y");
  auto typed = Clock::now();
  ASSERT_TRUE(Type(run, c.TypedAhead ? pass + c.Keys : pass));
  ASSERT_TRUE(WaitForReads(run, 5)) << ReadWholeFile(dir + "/stderr.txt");
  if (!c.TypedAhead) {
    // The report has filled the pipe's room by now and waits on the printer.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(Reap(run, WNOHANG));
    ASSERT_EQ(TraceReads(run), 5) << "the report did not wait on the printer";
    typed = Clock::now();
    ASSERT_TRUE(Type(run, c.Keys));
  }
  ASSERT_TRUE(WaitForEnd(run, PrinterStallLimitMs + 10000));
  long long took = MsSince(typed);
  EXPECT_EQ(ExitCode(run), c.Exit);
  if (c.AtOnce) {
    EXPECT_LT(took, 1000);
  } else {
    EXPECT_GE(took, PrinterStallLimitMs - 1000);
    EXPECT_TRUE(ShowsPrinterMessage(FrameOfRead(dir, 6)));
  }
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
}

const StallKeysCase StallKeysCases[] = {
    {"BreakTypedAhead", true, "\xFE\x03", 255, true},
    {"BreakTypedDuringTheWait", false, "\xFE\x03", 255, true},
    {"CloseTypedDuringTheWait", false, "\xFF", 255, true},
    {"LineTypedDuringTheWaitAnswersTheClosingQuestion", false, "\xFEN\xFE\n", 0, false},
};
INSTANTIATE_TEST_SUITE_P(Marks, StalledPrinterKeys, ::testing::ValuesIn(StallKeysCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- Standard input left non-blocking by the caller ----

// No byte yet is not the end of input: the program waits for the keys.
TEST(NonBlockingInput, WaitsForKeysInsteadOfEnding) {
  std::string dir = MakeRunFolder();
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  signal(SIGPIPE, SIG_IGN);
  LiveRun run;
  run.Pid = StartInFolder(dir, {HeadlessBinary(), "--trace", "trace.txt"}, ends[0]);
  close(ends[0]);
  run.Keys = ends[1];
  run.Trace = dir + "/trace.txt";
  ASSERT_GT(run.Pid, 0);
  // The title's read finds nothing to read for a while, then each line comes on its own.
  ASSERT_TRUE(WaitForReads(run, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_FALSE(Reap(run, WNOHANG)) << "ended with no key typed";
  for (const std::string line : {"\n", "Sample\n", "11 20 1955\n", "7 1994\n", "Y\n", "N\n"}) {
    ASSERT_TRUE(Type(run, line));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(WaitForEnd(run, 10000));
  EXPECT_EQ(ExitCode(run), 0);
  EXPECT_EQ(ReadWholeFile(dir + "/LPT1"), SampleReport());
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  std::filesystem::remove_all(dir);
}

// ---- Standard input that cannot be read ----

// A keyboard that fails is not a closed window: the read error is said, on
// one line, and the run ends with exit code 2 and its last trace line.
struct UnreadableInputCase {
  const char* Name;
  int (*Open)(const std::string& dir);  // the descriptor given as standard input
  int Error;                            // what reading it fails with
};
std::ostream& operator<<(std::ostream& out, const UnreadableInputCase& c) { return out << c.Name; }

class UnreadableInput : public ::testing::TestWithParam<UnreadableInputCase> {};

TEST_P(UnreadableInput, IsSaidAndEndsWithExitCode2) {
  std::string dir = MakeRunFolder();
  ASSERT_FALSE(dir.empty());
  int input = GetParam().Open(dir);
  ASSERT_GE(input, 0);
  LiveRun run;
  run.Pid = StartInFolder(dir, {HeadlessBinary(), "--frames", "frames", "--trace", "trace.txt"}, input);
  close(input);
  ASSERT_GT(run.Pid, 0);
  ASSERT_TRUE(WaitForEnd(run, 10000));
  EXPECT_EQ(ExitCode(run), 2);
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"),
            std::string("biorhythm-headless: cannot read standard input: ") + std::strerror(GetParam().Error) + "\n");
  std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[trace.size() - 2].Kind, "read");  // the title's read is where it failed
  EXPECT_EQ(trace.back().Kind, "exit");
  EXPECT_EQ(trace.back().Value, 2);
  EXPECT_TRUE(std::filesystem::exists(dir + "/frames/" + trace.back().Frame));
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

const UnreadableInputCase UnreadableInputs[] = {
    {"Folder", [](const std::string& dir) { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); },
     EISDIR},
    {"OpenForWritingOnly", [](const std::string& dir) {
       return open((dir + "/keys").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
     }, EBADF},
};
INSTANTIATE_TEST_SUITE_P(Descriptors, UnreadableInput, ::testing::ValuesIn(UnreadableInputs),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- The keyboard closed at every prompt ----

struct PromptCase {
  const char* Name;
  std::string Keys;  // typed before the window closes
  int Reads;         // lines asked for by then: the last is the prompt that sees the close
};
std::ostream& operator<<(std::ostream& out, const PromptCase& c) { return out << c.Name; }

const std::string UpToChart = "\nSample\n11 20 1955\n7 1994\n";

const PromptCase ClosedPrompts[] = {
    {"Title", "", 1},
    {"Name", "\n", 2},
    {"NameHalfTyped", "\nSam", 2},
    {"BirthDate", "\nSample\n", 3},
    {"BirthDateAfterARefusal", "\nSample\n13 1 1990\n", 4},
    {"BirthDateRestOfTheNumbers", "\nSample\n11\n", 4},
    {"ChartMonth", "\nSample\n11 20 1955\n", 4},
    {"ChartMonthAfterARefusal", "\nSample\n11 20 1955\n13 1994\n", 5},
    {"PrintQuestion", UpToChart, 5},
    {"ClosingQuestion", UpToChart + "Y\n", 6},
    {"LineAfterAnEmptyClosingAnswer", UpToChart + "Y\n\n", 7},
    {"NextPassName", UpToChart + "N\nY\n", 7},
};

class WindowClosed : public ::testing::TestWithParam<PromptCase> {};

TEST_P(WindowClosed, AtThePromptEndsWith255) {
  HeadlessRun run = RunHeadless(GetParam().Keys, Quick());
  EXPECT_EQ(run.ExitCode, 255);
  EXPECT_EQ(static_cast<int>(run.Only("read").size()), GetParam().Reads);
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Trace.back().Value, 255);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Prompts, WindowClosed, ::testing::ValuesIn(ClosedPrompts),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- Ctrl-Break at a prompt ----

struct BreakCase {
  const char* Name;
  std::string Keys;   // 0x03 is Ctrl-Break; what follows it is never read
  int Reads;
  int Column, Row;    // where the echo of the line typed so far begins, on page 0
  std::string Typed;  // that echo; then "^C" follows it
};
std::ostream& operator<<(std::ostream& out, const BreakCase& c) { return out << c.Name; }

const BreakCase Breaks[] = {
    {"Name", "\nSam\x03Sample\n", 2, 25, 4, "Sam"},
    {"BirthDate", "\nSample\n11 2\x03" "0 1955\n", 3, 8, 8, "11 2"},
    {"ChartMonth", "\nSample\n11 20 1955\n7\x03 1994\n", 4, 13, 8, "7"},
};

class CtrlBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(CtrlBreak, AtAPromptEchoesCaretCAndEndsWith255) {
  const BreakCase& c = GetParam();
  HeadlessRun run = RunHeadless(c.Keys, Quick());
  EXPECT_EQ(run.ExitCode, 255);
  EXPECT_EQ(static_cast<int>(run.Only("read").size()), c.Reads);
  ASSERT_FALSE(run.Trace.empty());
  Frame last = run.FrameAt(run.Trace.size() - 1);
  const std::string echo = c.Typed + "^C";
  EXPECT_EQ(ConsoleText(last, c.Column, c.Row, static_cast<int>(echo.size()) + 1), echo + " ");
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Prompts, CtrlBreak, ::testing::ValuesIn(Breaks),
                         [](const auto& c) { return std::string(c.param.Name); });

// On the title or the chart page the echo is out of sight; the run still ends there.
TEST(CtrlBreak, OnAPageOtherThanTheDialogsEndsWith255) {
  for (const auto& [keys, reads] : std::vector<std::pair<std::string, int>>{
           {"\x03\n", 1}, {UpToChart + "\x03Y\n", 5}, {UpToChart + "Y\n\x03N\n", 6}}) {
    HeadlessRun run = RunHeadless(keys, Quick());
    EXPECT_EQ(run.ExitCode, 255) << reads;
    EXPECT_EQ(static_cast<int>(run.Only("read").size()), reads);
    EXPECT_EQ(run.Out + run.Err, "");
  }
}

// ---- Signals while the program waits for a key ----

class Signalled : public ::testing::TestWithParam<int> {};

TEST_P(Signalled, WhileWaitingOnAPipeEndsPromptlyAndQuietly) {
  std::string dir = MakeRunFolder();
  LiveRun run = StartLive({HeadlessBinary(), "--trace", "trace.txt"}, dir, "trace.txt");
  ASSERT_TRUE(Type(run, "\nSam"));
  ASSERT_TRUE(WaitForReads(run, 2));
  ASSERT_EQ(kill(run.Pid, GetParam()), 0);
  ASSERT_TRUE(WaitForEnd(run, 1000)) << "still running a second after the signal";
  // The signal's own ending, or the program's as for a closed window.
  EXPECT_TRUE(EndingSignal(run) == GetParam() || ExitCode(run) == 255) << run.Status;
  EXPECT_EQ(ReadWholeFile(dir + "/stdout.txt"), "");
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, Signalled, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& c) { return std::string(c.param == SIGINT ? "SIGINT" : "SIGTERM"); });

// ---- The longest name and lines ----

// 126 characters, the longest line there is: every printable character once,
// then the first 31 of them again.
std::string EveryPrintable() {
  std::string name;
  for (int i = 0; i < 126; ++i) name += static_cast<char>(32 + i % 95);
  return name;
}

// The echo of the name wraps after column 80; the 127th character on is not taken.
TEST(LongestName, EchoHoldsTheFirst126Characters) {
  const std::string name = EveryPrintable();
  HeadlessRun run = RunHeadless("\n" + name + "NOT TAKEN", Quick());
  EXPECT_EQ(run.ExitCode, 255);
  Frame last = run.FrameAt(run.Trace.size() - 1);
  EXPECT_EQ(ConsoleText(last, 25, 4, 56), name.substr(0, 56));
  EXPECT_EQ(ConsoleText(last, 1, 5, 70), name.substr(56));
  EXPECT_EQ(last.Lit(70 * 8, 32, 639, 199), 0) << "nothing after the 126th character";
}

// The header shows as many whole cells as fit right of x 150, the report the
// whole name.
TEST(LongestName, HeaderCutAtTheLastWholeCellAndReportWhole) {
  const std::string name = EveryPrintable();
  HeadlessRun run = RunHeadless("\n" + name + "NOT TAKEN\n11 20 1955\n7 1994\nY\nN\n", Quick());
  EXPECT_EQ(run.ExitCode, 0);
  std::vector<TraceLine> reads = run.Only("read");
  ASSERT_GE(reads.size(), 5u);
  Frame chart = LoadFrame(run.FramePath(reads[4].Frame));
  const std::string header = "Calculated for " + name + "     (11/20/1955)";
  constexpr int HeaderX = 150, WholeCells = (ScreenWidth - HeaderX) / 8;
  EXPECT_EQ(TextAt(chart, HeaderX, 15, WholeCells, LightBlue), header.substr(0, WholeCells));
  EXPECT_EQ(chart.Lit(HeaderX + 8 * WholeCells, 15, 639, 22), 0) << "a cell drawn in part";
  EXPECT_NE(run.Printed.find("\r\n   Calculated For " + name + "  (11/20/1955)\r\n"), std::string::npos);
}

// The longest birth-date echo (the longest name, three 11-character numbers,
// 186 characters in all) fills the 80 cells of its row and no more.
TEST(LongestName, BirthDateEchoFillsItsRow) {
  const std::string name = EveryPrintable();
  const std::string low = "-2147483647";
  HeadlessRun run = RunHeadless("\n" + name + "\n" + low + " " + low + " " + low + "\n", Quick());
  EXPECT_EQ(run.ExitCode, 255);
  std::vector<TraceLine> delays = run.Only("delay");
  ASSERT_FALSE(delays.empty());
  const TraceLine& echoWait = delays.back();
  EXPECT_EQ(echoWait.Value, 5000);
  Frame echo = LoadFrame(run.FramePath(echoWait.Frame));
  const std::string line = "This is " + name + "'s birth date: (" + low + "/" + low + "/" + low + ")";
  EXPECT_EQ(TextAt(echo, 0, 30, 80, Yellow), line.substr(0, 80));
}

}  // namespace
