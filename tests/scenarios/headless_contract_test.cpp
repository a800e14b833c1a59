// headless_contract_test.cpp -- what biorhythm-headless promises a script:
// its arguments, the keystroke bytes, the frame files, the trace with its
// virtual clock, and the exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/run_headless.h"
#include "support/screen.h"

namespace {

using namespace std::string_literals;

constexpr int EchoColour = 7;
constexpr int NameColumn = 25, NameRow = 4;  // where the name prompt puts the cursor

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The EGA colours as 0xRRGGBB, by palette index.
constexpr uint32_t EgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Pixels of the echo's colour in a text cell.
int EchoPixels(const Frame& frame, int column, int row) {
  int x = 8 * (column - 1), y = 8 * (row - 1);
  return frame.Count(EchoColour, x, y, x + 7, y + 7);
}

Frame ExitFrame(const HeadlessRun& run) {
  if (run.Trace.empty()) {
    ADD_FAILURE() << "no trace";
    return Frame{};
  }
  return run.FrameAt(run.Trace.size() - 1);
}

HeadlessRun RunWithArgs(const std::vector<std::string>& args, const std::string& keys = "") {
  std::vector<std::string> argv = {HeadlessBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(argv, keys, 30);
}

// ---- Arguments ----

TEST(HeadlessArguments, HelpAndVersionExitZero) {
  HeadlessRun help = RunWithArgs({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Out.find("Usage: biorhythm-headless [--printer DEST] [--desktop] [--frames DIR]"),
            std::string::npos) << help.Out;
  HeadlessRun version = RunWithArgs({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, std::string("biorhythm-headless ") + BIORHYTHM_VERSION + "\n");
}

TEST(HeadlessArguments, AnythingElseIsAUsageErrorWithExitTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"extra"}, {"-h"}, {"--frames"}, {"--trace", "t.txt", "--printer"}, {"--help=yes"}};
  for (const auto& args : bad) {
    HeadlessRun run = RunWithArgs(args, "\n");
    EXPECT_EQ(run.ExitCode, 2) << args[0];
    EXPECT_NE(run.Err.find("Usage: biorhythm-headless"), std::string::npos) << args[0];
    EXPECT_EQ(run.Out, "") << args[0];
  }
}

// ---- End of input, frames, trace ----

// One run with no input at all, shared by the tests below.
const HeadlessRun& EndOfInputRun() {
  static const HeadlessRun run = RunHeadless("");
  return run;
}

TEST(EndOfInput, ExitsWith255AndAFinalExitLineAndFrame) {
  const HeadlessRun& run = EndOfInputRun();
  EXPECT_EQ(run.ExitCode, 255);
  EXPECT_EQ(run.Out, "");
  ASSERT_FALSE(run.Trace.empty());
  const TraceLine& last = run.Trace.back();
  EXPECT_EQ(last.Kind, "exit");
  EXPECT_EQ(last.Value, 255);
  EXPECT_TRUE(Exists(run.FramePath(last.Frame))) << last.Frame;
  // The line the end of input interrupted was announced just before.
  ASSERT_GE(run.Trace.size(), 2u);
  EXPECT_EQ(run.Trace[run.Trace.size() - 2].Kind, "read");
  EXPECT_EQ(run.Trace[run.Trace.size() - 2].Ms, last.Ms);
}

TEST(EndOfInput, FramesAreNumberedInOrderFromOne) {
  const HeadlessRun& run = EndOfInputRun();
  for (std::size_t i = 0; i < run.Trace.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.png", i + 1);
    EXPECT_EQ(run.Trace[i].Frame, name) << "trace line " << i;
  }
  char next[32];
  std::snprintf(next, sizeof next, "%04zu.png", run.Trace.size() + 1);
  EXPECT_FALSE(Exists(run.FramePath(next)));
}

TEST(EndOfInput, FramesAre640By200IndexedWithTheEgaPalette) {
  const HeadlessRun& run = EndOfInputRun();
  for (std::size_t i = 0; i < run.Trace.size(); ++i) {
    Frame frame = run.FrameAt(i);
    EXPECT_EQ(frame.Width, 640);
    EXPECT_EQ(frame.Height, 200);
    for (int colour : frame.Pixels) ASSERT_LT(colour, 16) << "frame " << run.Trace[i].Frame;
  }
  std::vector<uint32_t> palette = LoadPalette(run.FramePath(run.Trace.back().Frame));
  ASSERT_GE(palette.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette[i], EgaColours[i]) << "colour " << i;
}

// The clock starts at 0 and moves only by the delays: every line's time is
// the sum of the delays before it.
TEST(EndOfInput, TheTraceFollowsTheVirtualClock) {
  const HeadlessRun& run = EndOfInputRun();
  long long clock = 0;
  for (const TraceLine& t : run.Trace) {
    EXPECT_EQ(t.Ms, clock) << t.Kind;
    if (t.Kind == "delay") clock += t.Value;
  }
  // The title's pauses come first, then its line.
  std::vector<int> delays;
  for (const TraceLine& t : run.Only("delay")) delays.push_back(t.Value);
  EXPECT_EQ(delays, (std::vector<int>{3000, 1000, 1000, 3000}));
  EXPECT_EQ(run.Only("read").size(), 1u);
  EXPECT_EQ(run.Trace.back().Ms, 8000);
}

TEST(HeadlessTrace, WithoutFramesTheLinesNameNoFrame) {
  HeadlessOptions options;
  options.Frames = false;
  HeadlessRun run = RunHeadless("\n", options);
  EXPECT_EQ(run.ExitCode, 255);
  ASSERT_FALSE(run.Trace.empty());
  for (const TraceLine& t : run.Trace) EXPECT_EQ(t.Frame, "") << t.Kind;
  EXPECT_FALSE(Exists(run.Dir + "/frames"));
}

TEST(HeadlessTrace, FramesWithoutATraceGoToANewNestedFolder) {
  HeadlessOptions options;
  options.Frames = false;
  options.Trace = false;
  options.ExtraArgs = {"--frames", "out/pictures"};
  HeadlessRun run = RunHeadless("", options);
  EXPECT_EQ(run.ExitCode, 255);
  EXPECT_TRUE(Exists(run.Dir + "/out/pictures/0001.png"));
  EXPECT_TRUE(Exists(run.Dir + "/out/pictures/0006.png"));  // four delays, a read, the exit
  EXPECT_FALSE(Exists(run.Dir + "/out/pictures/0007.png"));
}

// ---- Keystroke bytes ----

TEST(HeadlessKeys, PrintableBytesAreEchoedAtThePrompt) {
  const std::string typed = "Sample 1955! ~{}";
  HeadlessRun run = RunHeadless("\n" + typed);
  EXPECT_EQ(run.ExitCode, 255);
  Frame last = ExitFrame(run);
  ASSERT_EQ(last.Width, 640);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    int pixels = EchoPixels(last, NameColumn + static_cast<int>(i), NameRow);
    if (typed[i] == ' ') EXPECT_EQ(pixels, 0) << "blank at " << i;
    else EXPECT_GT(pixels, 0) << "character " << typed[i];
  }
  EXPECT_EQ(last.Lit(8 * (NameColumn - 1) + 8 * static_cast<int>(typed.size()), 24, 639, 39), 0);
}

// Editing bytes give the same screen as typing their result directly.
struct KeysCase {
  const char* Name;
  std::string Keys;  // the title's line, then bytes typed at the name prompt
  std::string Same;  // plain keys that must leave the same last frame
};

const KeysCase KeysCases[] = {
    {"carriage return is Enter", "\rName", "\nName"},
    {"both backspaces", "\nSam\x7fx\x08Q", "\nSaQ"},
    {"escape removes the line", "\nZz\x1bJo", "\nJo"},
    {"ctrl-a removes the line", "\nabc\x01" "d", "\nd"},
    {"ctrl-s removes a character", "\nabc\x13", "\nab"},
    {"ctrl-d and ctrl-f bring back the title's line", "Hello\n\x04\x04\x13\x06!", "Hello\nHello!"},
    {"other bytes are ignored", "\nA\x00\t\x80\xff\x1a\x02" "B"s, "\nAB"},
    {"ctrl-break echoes a caret and C", "\nAB\x03" "never read\n", "\nAB^C"},
};

class HeadlessKeyBytes : public ::testing::TestWithParam<KeysCase> {};

TEST_P(HeadlessKeyBytes, LeaveTheScreenOfTheirResult) {
  const KeysCase& c = GetParam();
  HeadlessRun edited = RunHeadless(c.Keys);
  HeadlessRun plain = RunHeadless(c.Same);
  EXPECT_EQ(edited.ExitCode, 255);
  Frame a = ExitFrame(edited), b = ExitFrame(plain);
  EXPECT_GT(EchoPixels(b, NameColumn, NameRow), 0);  // the comparison is not of blank screens
  EXPECT_TRUE(a.Pixels == b.Pixels);
  EXPECT_EQ(edited.Only("read").size(), plain.Only("read").size());
}

void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.Name; }

INSTANTIATE_TEST_SUITE_P(Bytes, HeadlessKeyBytes, ::testing::ValuesIn(KeysCases),
                         [](const auto& testCase) { return TestName(testCase.param.Name); });

// ---- Ctrl-Break ----

TEST(HeadlessBreak, AtAPromptExits255WithoutReadingFurther) {
  HeadlessRun run = RunHeadless("\nAB\x03" "never read\n");
  EXPECT_EQ(run.ExitCode, 255);
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Trace.back().Value, 255);
  EXPECT_EQ(run.Only("read").size(), 2u);  // the title's line and the name
}

TEST(HeadlessBreak, AtTheTitleEndsTheRunAtItsLine) {
  HeadlessRun run = RunHeadless("\x03\n");
  EXPECT_EQ(run.ExitCode, 255);
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Only("read").size(), 1u);
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Trace.back().Ms, 8000);
}

}  // namespace
