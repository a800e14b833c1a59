// written_files_test.cpp -- the files biorhythm-headless writes (frames and
// the trace) under faults: a link planted at the temporary name a frame is
// made under, SIGTERM while frames are being written, and writes that fail
// (a full device, a full disk, the file-size limit). Nothing is written
// through a link the program did not make, no temporary file is left, and a
// failed write ends the run with a message and exit code 2, its trace naming
// only frames there are; the printer's file at the size limit fails the
// report alone. Two outputs that are one file are refused before either is
// opened.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/device.h"
#include "support/live_headless.h"
#include "support/run_headless.h"
#include "support/screen.h"

namespace {

namespace fs = std::filesystem;

const std::string UserText = "a file of the user's\n";

std::string Pass(const std::string& printAnswer, const std::string& another) {
  return SamplePass(printAnswer) + another + "\n";
}

// Title, then passes of a chart (and its report, if printed) each, the last answered N.
std::string ManyPasses(int passes, const std::string& printAnswer) {
  std::string keys = "\n";
  for (int i = 1; i <= passes; ++i) keys += Pass(printAnswer, i == passes ? "N" : "Y");
  return keys;
}

// Names in folder holding ".part": temporary files.
std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code failure;
  for (const auto& entry : fs::directory_iterator(folder, failure))
    if (entry.path().filename().string().find(".part") != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

struct TraceEntry {
  std::string Line;
  std::string Frame;  // the frame it names, or empty
};

// The trace's lines; a last line without its line end is kept as it is, to be seen.
std::vector<TraceEntry> ReadTrace(const std::string& path) {
  std::vector<TraceEntry> entries;
  std::string text = ReadWholeFile(path);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at += line.size();
    std::istringstream fields(line);
    std::string field, last;
    while (fields >> field) last = field;
    entries.push_back({line, last.size() == 8 && last.substr(4) == ".png" ? last : ""});
  }
  return entries;
}

// ---- A link planted at a temporary name ----

// Someone who can write in the frames folder plants links, at the temporary
// names of the frames still to come, to a file of the user's. The program
// makes its frames under other names; the user's file keeps its content.
TEST(PlantedLink, AtTheTemporaryNameOfAFrameIsNeitherFollowedNorRemoved) {
  std::string dir = MakeRunFolder();
  std::string frames = dir + "/out/frames";
  fs::create_directories(frames);
  std::ofstream(dir + "/mine.txt") << UserText;
  LiveRun run = StartLive({HeadlessBinary(), "--frames", frames, "--trace", "trace.txt"}, dir, "trace.txt");
  ASSERT_TRUE(WaitForReads(run, 1));
  std::vector<std::string> planted;
  for (int n = 1; n <= 40; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "/%04d.png.part%d", n, static_cast<int>(run.Pid));
    planted.push_back(frames + name);
    ASSERT_EQ(symlink((dir + "/mine.txt").c_str(), planted.back().c_str()), 0);
  }
  ASSERT_TRUE(Type(run, "\n" + Pass("Y", "N")));
  ASSERT_TRUE(WaitForEnd(run, 20000));
  EXPECT_EQ(ExitCode(run), 0) << ReadWholeFile(dir + "/stderr.txt");

  EXPECT_EQ(ReadWholeFile(dir + "/mine.txt"), UserText);
  for (const std::string& link : planted) EXPECT_TRUE(fs::is_symlink(link)) << link;
  int named = 0;
  for (const TraceEntry& entry : ReadTrace(dir + "/trace.txt")) {
    if (entry.Frame.empty()) continue;
    ++named;
    Frame frame = LoadFrame(frames + "/" + entry.Frame);
    EXPECT_EQ(frame.Width, 640);
    EXPECT_EQ(frame.Height, 200);
  }
  EXPECT_GE(named, 12);
  EXPECT_EQ(TemporaryFiles(frames).size(), planted.size()) << "only the planted names";
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// ---- SIGTERM while frames are being written ----

// Most of a headless run is frame writing, so a signal at a random moment
// after the first frame (within the 80 ms a run of 20 passes takes) mostly
// comes during one: the temporary file goes with the process, and
// every frame under its final name is whole.
TEST(SignalDuringFrames, LeavesNoTemporaryFileAndNoHalfMadeFrame) {
  constexpr int Runs = 20;
  const std::string keys = ManyPasses(20, "N");
  std::mt19937 random(20240601);
  int signalled = 0;
  for (int i = 0; i < Runs; ++i) {
    std::string dir = MakeRunFolder();
    LiveRun run = StartLive({HeadlessBinary(), "--frames", "frames"}, dir, "");
    ASSERT_TRUE(Type(run, keys));
    // From the first frame on (a sanitizer build starts slowly), at a random moment.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(dir + "/frames/0001.png") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
    kill(run.Pid, SIGTERM);
    ASSERT_TRUE(WaitForEnd(run, 10000));
    if (EndingSignal(run) == SIGTERM) ++signalled;
    EXPECT_EQ(TemporaryFiles(dir + "/frames"), std::vector<std::string>{}) << "run " << i;
    // A half-made frame could only be the newest.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir + "/frames")) names.push_back(entry.path().string());
    if (!names.empty()) {
      Frame last = LoadFrame(*std::max_element(names.begin(), names.end()));
      EXPECT_EQ(last.Width, 640) << "run " << i;
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
  std::printf("%d of %d runs ended by the signal mid-run\n", signalled, Runs);
  EXPECT_GE(signalled, Runs * 3 / 4) << "most runs must end by the signal, mid-run, to test anything";
}

// ---- Writes that fail ----

enum class Place { Run, SmallDisk };

struct FailedWriteCase {
  const char* Name;
  Place Frames;       // where the frames folder is
  std::string Trace;  // the trace's path: "/dev/full", or a name in Place tracePlace
  Place TracePlace;
  const char* Message;  // on standard error
};
std::ostream& operator<<(std::ostream& out, const FailedWriteCase& c) { return out << c.Name; }

const FailedWriteCase FailedWrites[] = {
    {"TraceOnAFullDevice", Place::Run, "/dev/full", Place::Run, "cannot write the trace file /dev/full: "},
    {"FramesOnAFullDisk", Place::SmallDisk, "trace.txt", Place::Run, "cannot write the frame "},
    {"FramesAndTraceOnAFullDisk", Place::SmallDisk, "trace.txt", Place::SmallDisk, "cannot write the "},
};

// A run whose frames or trace cannot be written all ends with exit code 2 and
// the reason; what it wrote before stays, whole.
class FailedWrite : public ::testing::TestWithParam<FailedWriteCase> {
 protected:
  void SetUp() override {
    dir = MakeRunFolder();
    disk = dir + "/disk";
    fs::create_directories(disk);
    const FailedWriteCase& c = GetParam();
    if (c.Frames != Place::SmallDisk && c.TracePlace != Place::SmallDisk) return;
    // 64 KiB: a dozen frames, then the disk is full.
    if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
      GTEST_SKIP() << "a small full disk needs a tmpfs of its own, which only root can mount: " << std::strerror(errno);
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(disk.c_str(), MNT_DETACH);
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::string In(Place place, const std::string& name) const {
    return (place == Place::SmallDisk ? disk : dir) + "/" + name;
  }

  std::string dir, disk;
  bool mounted = false;
};

TEST_P(FailedWrite, EndsTheRunWithAMessageAndExitCode2) {
  const FailedWriteCase& c = GetParam();
  const std::string frames = In(c.Frames, "frames");
  const std::string trace = c.Trace[0] == '/' ? c.Trace : In(c.TracePlace, c.Trace);
  LiveRun run = StartLive({HeadlessBinary(), "--frames", frames, "--trace", trace}, dir, "");
  Type(run, ManyPasses(10, "Y"));  // the run ends on a failed write, perhaps before it reads them
  ASSERT_TRUE(WaitForEnd(run, 20000));
  EXPECT_EQ(ExitCode(run), 2);
  std::string err = ReadWholeFile(dir + "/stderr.txt");
  EXPECT_EQ(err.rfind(std::string("biorhythm-headless: ") + c.Message, 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(TemporaryFiles(frames), std::vector<std::string>{});

  if (c.Trace[0] == '/') return;
  std::vector<TraceEntry> entries = ReadTrace(trace);
  ASSERT_FALSE(entries.empty());
  for (const TraceEntry& entry : entries) {
    EXPECT_EQ(entry.Line.back(), '\n') << "a cut line: " << entry.Line;
    if (!entry.Frame.empty()) {
      EXPECT_TRUE(fs::exists(frames + "/" + entry.Frame)) << entry.Line;
    }
  }
  // With the trace elsewhere, it tells how the run ended.
  if (c.TracePlace == Place::Run) {
    EXPECT_EQ(entries.back().Line.substr(entries.back().Line.find(' ')), " exit 2\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, FailedWrite, ::testing::ValuesIn(FailedWrites),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- The file-size limit (ulimit -f) ----

const char* const Prlimit = "/usr/bin/prlimit";

// The program under a file-size limit of limit bytes, as `prlimit --fsize`
// starts it (the same process, once the limit is set).
LiveRun StartLimited(const std::string& dir, long limit, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {Prlimit, "--fsize=" + std::to_string(limit), "--", HeadlessBinary()});
  return StartLive(arguments, dir, "");
}

struct SizeLimitCase {
  const char* Name;
  long Limit;                          // bytes
  std::vector<std::string> Arguments;  // in the run folder
  std::string Written;                 // the file that meets the limit
  const char* Message;                 // on standard error
};
std::ostream& operator<<(std::ostream& out, const SizeLimitCase& c) { return out << c.Name; }

// Each limit is met well inside the run: a frame is 1 to 3 kB, a trace line
// 10 to 20 bytes, a transcript's lines some 3 kB a pass.
const SizeLimitCase SizeLimits[] = {
    {"Frames", 1500, {"--frames", "frames", "--trace", "trace.txt"}, "frames", "cannot write the frame frames/"},
    {"Trace", 100, {"--trace", "trace.txt"}, "trace.txt", "cannot write the trace file trace.txt: File too large"},
    {"Transcript",
     2000,
     {"--transcript", "transcript.txt"},
     "transcript.txt",
     "cannot write the transcript file transcript.txt: File too large"},
};

class FileSizeLimit : public ::testing::TestWithParam<SizeLimitCase> {};

// A write past the limit fails (EFBIG) instead of SIGXFSZ ending the run:
// exit code 2 and the reason, no temporary file, and every line of the trace
// and the transcript whole.
TEST_P(FileSizeLimit, EndsTheRunWithTheReasonAndLeavesEveryFileWhole) {
  if (access(Prlimit, X_OK) != 0) GTEST_SKIP() << Prlimit << " is missing (util-linux)";
  const SizeLimitCase& c = GetParam();
  std::string dir = MakeRunFolder();
  LiveRun run = StartLimited(dir, c.Limit, c.Arguments);
  Type(run, ManyPasses(10, "N"));  // the run ends on a failed write, perhaps before it reads them
  ASSERT_TRUE(WaitForEnd(run, 20000));
  EXPECT_EQ(EndingSignal(run), 0) << "ended by signal " << EndingSignal(run);
  EXPECT_EQ(ExitCode(run), 2);
  std::string err = ReadWholeFile(dir + "/stderr.txt");
  EXPECT_EQ(err.rfind(std::string("biorhythm-headless: ") + c.Message, 0), 0u) << err;
  EXPECT_NE(err.find(": File too large\n"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
  if (fs::is_directory(dir + "/frames")) {
    EXPECT_EQ(TemporaryFiles(dir + "/frames"), std::vector<std::string>{});
  }
  for (const std::string name : {"trace.txt", "transcript.txt"}) {
    std::string text = ReadWholeFile(dir + "/" + name);
    EXPECT_TRUE(text.empty() || text.back() == '\n')
        << name << " ends with a cut line: " << text.substr(text.rfind('\n') + 1);
  }
  if (c.Written != "frames") {
    EXPECT_GT(fs::file_size(dir + "/" + c.Written), 0u) << "the limit was not met inside the run";
    EXPECT_LE(fs::file_size(dir + "/" + c.Written), static_cast<std::uintmax_t>(c.Limit));
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, FileSizeLimit, ::testing::ValuesIn(SizeLimits),
                         [](const auto& c) { return std::string(c.param.Name); });

// LPT1 already at the limit: the report fails as on a full device (the
// printer's line under the closing question), the run goes on and ends with 0,
// and LPT1 keeps what it held.
TEST(FileSizeLimit, PrinterFileAtTheLimitFailsTheReportAlone) {
  if (access(Prlimit, X_OK) != 0) GTEST_SKIP() << Prlimit << " is missing (util-linux)";
  constexpr long Limit = 256 * 1024;
  std::string dir = MakeRunFolder();
  const std::string earlier(Limit, '#');
  std::ofstream(dir + "/LPT1", std::ios::binary) << earlier;
  LiveRun run = StartLimited(dir, Limit, {"--frames", "frames", "--trace", "trace.txt"});
  ASSERT_TRUE(Type(run, "\n" + Pass("Y", "N")));
  ASSERT_TRUE(WaitForEnd(run, 20000));
  EXPECT_EQ(EndingSignal(run), 0) << "ended by signal " << EndingSignal(run);
  EXPECT_EQ(ExitCode(run), 0);
  std::vector<std::string> reads;
  for (const TraceEntry& entry : ReadTrace(dir + "/trace.txt"))
    if (entry.Line.find(" read ") != std::string::npos) reads.push_back(entry.Frame);
  ASSERT_EQ(reads.size(), 6u);
  Frame question = LoadFrame(dir + "/frames/" + reads[5]);
  EXPECT_TRUE(ShowsClosingQuestion(question));
  EXPECT_TRUE(ShowsPrinterMessage(question));
  EXPECT_EQ(ReadWholeFile(dir + "/LPT1"), earlier);
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// ---- Two outputs that are one file ----

struct SharedOutputCase {
  const char* Name;
  std::vector<std::string> Arguments;  // in the run folder, where x holds EarlierText and y is a link to it
  const char* Said;                    // after "biorhythm-headless: " on standard error; null: not refused
};
std::ostream& operator<<(std::ostream& out, const SharedOutputCase& c) { return out << c.Name; }

const std::string EarlierText = "a report printed before\r\n";

const SharedOutputCase SharedOutputs[] = {
    {"TraceAndPrinter", {"--trace", "x", "--printer", "x"}, "--trace x and --printer x are one file"},
    {"TranscriptAndPrinter", {"--transcript", "x", "--printer", "x"}, "--transcript x and --printer x are one file"},
    {"TranscriptAndTrace", {"--transcript", "x", "--trace", "x"}, "--trace x and --transcript x are one file"},
    {"TraceAndTheDefaultPrinter", {"--trace", "LPT1"}, "--trace LPT1 and the printer's default LPT1 are one file"},
    {"ThroughAHardLink", {"--printer", "x", "--trace", "y"}, "--trace y and --printer x are one file"},
    {"NotYetMade", {"--trace", "new", "--transcript", "./new"}, "--transcript ./new and --trace new are one file"},
    {"StandardOutputRedirectedToIt",
     {"--printer", "stdout.txt", "--transcript", "/dev/stdout"},
     "--transcript /dev/stdout and --printer stdout.txt are one file"},
    // Devices and commands may be shared.
    {"DevNullForAll", {"--printer", "/dev/null", "--trace", "/dev/null", "--transcript", "/dev/null"}, nullptr},
    {"ACommandAndATrace", {"--printer", "|cat >/dev/null", "--trace", "x"}, nullptr},
};

class SharedOutput : public ::testing::TestWithParam<SharedOutputCase> {};

// Refused: exit code 2 and one line naming both, and nothing written, not
// even to the file both name. Allowed: the run as ever.
TEST_P(SharedOutput, IsRefusedWhenOneRegularFileIsNamedTwice) {
  const SharedOutputCase& c = GetParam();
  std::string dir = MakeRunFolder();
  std::ofstream(dir + "/x", std::ios::binary) << EarlierText;
  ASSERT_EQ(link((dir + "/x").c_str(), (dir + "/y").c_str()), 0);
  std::vector<std::string> argv = c.Arguments;
  argv.insert(argv.begin(), HeadlessBinary());
  LiveRun run = StartLive(argv, dir, "");
  // A refused run may have ended before the keys are typed.
  const bool typed = Type(run, ManyPasses(1, "Y"));
  ASSERT_TRUE(WaitForEnd(run, 20000));
  std::string err = ReadWholeFile(dir + "/stderr.txt");
  if (!c.Said) {
    EXPECT_TRUE(typed);
    EXPECT_EQ(ExitCode(run), 0) << err;
    EXPECT_EQ(err, "");
  } else {
    EXPECT_EQ(ExitCode(run), 2);
    EXPECT_EQ(err, std::string("biorhythm-headless: ") + c.Said + ": each would overwrite the other\n");
    EXPECT_EQ(ReadWholeFile(dir + "/x"), EarlierText) << "the file both name was written";
    EXPECT_FALSE(fs::exists(dir + "/LPT1"));
    EXPECT_FALSE(fs::exists(dir + "/new"));
    EXPECT_EQ(ReadWholeFile(dir + "/stdout.txt"), "");
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SharedOutput, ::testing::ValuesIn(SharedOutputs),
                         [](const auto& c) { return std::string(c.param.Name); });

// ---- A name that stands for a file already open ----

class OpenFileName : public ::testing::TestWithParam<const char*> {};

// The transcript to standard output's own name while standard output is a
// file: the transcript lands in that file, after what it held, and the name,
// a link of the system's, stays as it was.
TEST_P(OpenFileName, IsWrittenAsItIsAndNeverReplaced) {
  const std::string name = GetParam();
  std::string dir = MakeRunFolder();
  LiveRun run = StartLive({HeadlessBinary(), "--transcript", name}, dir, "");
  ASSERT_TRUE(Type(run, ManyPasses(1, "N")));
  ASSERT_TRUE(WaitForEnd(run, 20000));
  struct stat link {};
  bool stillALink = lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (!stillALink && name == "/dev/stdout") {
    std::remove(name.c_str());  // the machine's own link back, for every other program
    symlink("/proc/self/fd/1", name.c_str());
  }
  EXPECT_TRUE(stillALink) << name << " was replaced";
  EXPECT_EQ(ExitCode(run), 0) << ReadWholeFile(dir + "/stderr.txt");
  std::string out = ReadWholeFile(dir + "/stdout.txt");
  EXPECT_EQ(out.rfind("drawn 1 ", 0), 0u) << out.substr(0, 80);
  EXPECT_NE(out.find("\nline-end\n"), std::string::npos) << "no typing in the transcript";
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Names, OpenFileName, ::testing::Values("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"),
                         [](const auto& c) { return TestName(c.param); });

}  // namespace
