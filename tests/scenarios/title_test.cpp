// title_test.cpp -- the title sequence as the user sees it: its pauses, the
// order in which the figures appear, their colours, and that no fill escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_headless.h"

namespace {

struct Box {
  int X1, Y1, X2, Y2;
};

// Where things land on the title page. The figures' boxes are the saved
// rectangles at their PutImage positions, black margins included.
constexpr Box BirdBox{441, 15, 591, 110};
constexpr Box FirstStreakBox{380, 60, 440, 75};
constexpr Box SecondStreakBox{320, 75, 386, 90};
constexpr Box CreditsBox{50, 150, 50 + 23 * 8 - 1, 181};
constexpr Box VersionBox{240, 174, 271, 181};
// The title's top-left corner is (125, 85); its extent depends on the stroked
// glyphs, so the box is generous. A fill that escaped its outline floods far
// more than any of these boxes.
constexpr Box TitleBox{125, 80, 340, 125};

constexpr int Blue = 1, Green = 2, Red = 4, LightBlue = 9, LightGreen = 10, LightRed = 12, Yellow = 14;

bool Inside(const Box& b, int x, int y) { return x >= b.X1 && x <= b.X2 && y >= b.Y1 && y <= b.Y2; }

// Lit pixels that lie in none of the boxes.
int LitOutside(const Frame& frame, const std::vector<Box>& boxes) {
  int lit = 0;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x) {
      if (frame.At(x, y) == 0) continue;
      bool covered = false;
      for (const Box& b : boxes) covered = covered || Inside(b, x, y);
      if (!covered) ++lit;
    }
  return lit;
}

int CountIn(const Frame& frame, int colour, const Box& b) { return frame.Count(colour, b.X1, b.Y1, b.X2, b.Y2); }

// One Enter ends the title; the end of input then closes the program at the
// name entry. One run, shared by the tests below.
const HeadlessRun& TitleRun() {
  static const HeadlessRun run = RunHeadless("\n");
  return run;
}

TEST(TitleTest, PausesThenWaitsForALine) {
  const HeadlessRun& run = TitleRun();
  struct Expected {
    long long At;
    const char* Kind;
    int Ms;
  };
  const Expected expected[] = {
      {0, "delay", 3000}, {3000, "delay", 1000}, {4000, "delay", 1000}, {5000, "delay", 3000}, {8000, "read", 0}};
  ASSERT_GE(run.Trace.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("trace line " + std::to_string(i));
    EXPECT_EQ(run.Trace[i].Ms, expected[i].At);
    EXPECT_EQ(run.Trace[i].Kind, expected[i].Kind);
    EXPECT_EQ(run.Trace[i].Value, expected[i].Ms);
  }
  EXPECT_EQ(run.ExitCode, 255) << "input ended after the title";
}

// Each frame of the sequence shows exactly what has appeared so far.
TEST(TitleTest, FiguresAppearOneAfterAnother) {
  const HeadlessRun& run = TitleRun();
  const std::vector<Box> alwaysShown = {CreditsBox, VersionBox};
  std::vector<Box> shown = alwaysShown;
  const Box added[] = {BirdBox, FirstStreakBox, SecondStreakBox, TitleBox};
  for (std::size_t i = 0; i < std::size(added); ++i) {
    SCOPED_TRACE("frame of trace line " + std::to_string(i));
    Frame frame = run.FrameAt(i);
    ASSERT_EQ(frame.Width, 640);
    shown.push_back(added[i]);
    EXPECT_EQ(LitOutside(frame, shown), 0);
    // What has not appeared yet is still black.
    if (i < 1) {
      EXPECT_EQ(CountIn(frame, 0, FirstStreakBox), 61 * 16) << "no first streak yet";
    }
    if (i < 2) {
      EXPECT_EQ(CountIn(frame, 0, SecondStreakBox), 67 * 16) << "no second streak yet";
    }
    if (i < 3) {
      EXPECT_EQ(CountIn(frame, Red, {125, 80, 319, 125}), 0) << "no title yet";
    }
  }
  Frame finished = run.FrameAt(3);
  EXPECT_GT(CountIn(finished, Red, {125, 80, 319, 125}), 200) << "the red title";
  EXPECT_EQ(LitOutside(run.FrameAt(4), shown), 0) << "the wait for Enter shows the finished page";
}

TEST(TitleTest, CreditsAndVersionInLightBlue) {
  const HeadlessRun& run = TitleRun();
  Frame frame = run.FrameAt(0);
  for (int y : {150, 162, 174}) {
    SCOPED_TRACE("credit line at y " + std::to_string(y));
    int lit = frame.Lit(50, y, 50 + 23 * 8 - 1, y + 7);
    EXPECT_GT(lit, 40);
    EXPECT_EQ(frame.Count(LightBlue, 50, y, 50 + 23 * 8 - 1, y + 7), lit);
  }
  EXPECT_EQ(frame.Lit(50, 158, 239, 161) + frame.Lit(50, 170, 239, 173), 0) << "lines 12 pixels apart";
  int version = frame.Lit(VersionBox.X1, VersionBox.Y1, VersionBox.X2, VersionBox.Y2);
  EXPECT_GT(version, 20);
  EXPECT_EQ(frame.Count(LightBlue, VersionBox.X1, VersionBox.Y1, VersionBox.X2, VersionBox.Y2), version);
  EXPECT_EQ(frame.Lit(224, 174, 239, 181), 0) << "the third credit line ends clear of the version";
}

// Points inside the bird's fills and lines, at their drawn position + 71 in x.
TEST(TitleTest, BirdColours) {
  const HeadlessRun& run = TitleRun();
  struct Probe {
    int DrawnX, DrawnY, Colour;
    const char* What;
  };
  const Probe probes[] = {
      {450, 70, Yellow, "large wing, between two ribs"},
      {445, 63, Yellow, "large wing, higher up"},
      {500, 75, Red, "outer band of the large wing"},
      {495, 30, Red, "outer band near the wing tip"},
      {500, 20, Green, "wing tip on the outline"},
      {435, 86, LightGreen, "body"},
      {400, 65, Red, "patch below the wing"},
      {387, 55, LightGreen, "head"},
      {382, 25, Red, "small wing, outer part"},
      {387, 35, Yellow, "small wing, inner part"},
      {372, 57, Green, "beak tip"},
      {387, 50, Blue, "eye mark"},
      {392, 49, Blue, "eye mark"},
      {397, 52, Blue, "second eye mark"},
      {380, 90, 0, "black below the head"},
      {515, 20, 0, "black right of the wing tip"},
  };
  for (std::size_t frameLine : {0u, 3u}) {
    Frame frame = run.FrameAt(frameLine);
    for (const Probe& p : probes)
      EXPECT_EQ(frame.At(p.DrawnX + 71, p.DrawnY), p.Colour) << p.What << " in frame of trace line " << frameLine;
  }
  Frame frame = run.FrameAt(0);
  for (int colour : {Blue, Green, Red, LightGreen, Yellow})
    EXPECT_GT(CountIn(frame, colour, BirdBox), 0) << "colour " << colour;
  // The corners of the saved rectangle are black: the first fill did not flood it.
  for (auto [x, y] : {std::pair{441, 15}, {591, 15}, {441, 110}, {591, 110}}) EXPECT_EQ(frame.At(x, y), 0);
  EXPECT_GT(CountIn(frame, 0, BirdBox), 151 * 96 / 3);
}

TEST(TitleTest, StreakColours) {
  const HeadlessRun& run = TitleRun();
  Frame frame = run.FrameAt(2);
  // A streak is drawn with its top left corner at one place and shown with
  // it at another: the first drawn at x 140..200, y 0..15 and shown at 380,
  // 60; the second drawn at x 134..200, y 1..16 and shown at 320, 75.
  struct Placement {
    int DrawnLeft, DrawnTop, ShownLeft, ShownTop;
  };
  constexpr Placement First{140, 0, 380, 60}, Second{134, 1, 320, 75};
  struct StreakProbe {
    Placement Where;
    int DrawnX, DrawnY, Colour;
    const char* What;
  };
  const StreakProbe probes[] = {
      {First, 169, 4, LightRed, "first streak's light red fill"},
      {First, 162, 12, Yellow, "first streak's yellow fill"},
      {First, 200, 1, Red, "first streak's red line"},
      {Second, 162, 12, Red, "second streak's red fill"},
      {Second, 135, 7, Yellow, "second streak's yellow line"},
      {Second, 140, 12, LightRed, "second streak's light red line"},
  };
  for (const StreakProbe& p : probes)
    EXPECT_EQ(frame.At(p.DrawnX - p.Where.DrawnLeft + p.Where.ShownLeft, p.DrawnY - p.Where.DrawnTop + p.Where.ShownTop),
              p.Colour)
        << p.What;
  // Their saved rectangles' corners stayed black.
  for (const Box& b : {FirstStreakBox, SecondStreakBox})
    EXPECT_EQ(frame.At(b.X1, b.Y2), 0) << "lower left corner at " << b.X1 << ", " << b.Y2;
  EXPECT_EQ(frame.At(FirstStreakBox.X1, FirstStreakBox.Y1), 0);
}

}  // namespace
