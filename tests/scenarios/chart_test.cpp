// chart_test.cpp -- the chart screen of whole headless runs: frame, labels,
// legend, median line and the three curves as the print question shows
// them, and what the answer to that question does.
// The expected chart is drawn with the program's own graphics device on a
// scratch page in this process, from levels worked out here independently
// (ages by std::chrono, classes by the sine rule); the sketch itself is held
// to two reviewed frames under tests/data.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "support/device.h"
#include "support/rhythm_rule.h"
#include "support/run_headless.h"
#include "support/screen.h"

namespace {

namespace chr = std::chrono;

constexpr int Blue = 1, Green = 2, Red = 4, LightGrey = 7, LightBlue = 9, LightRed = 12, LightMagenta = 13,
              Yellow = 14, White = 15;
constexpr int ScratchPage = 3;
constexpr int Top = 60, Bottom = 180, MedianY = 120;

// ---- The rhythms, worked out independently ----

// Drawn in this order: physical, emotional, intellectual.
constexpr int CurveColour[RhythmRuleCount] = {Green, Red, Blue};

// The level of rhythm r at an age in days that is not negative.
int Level(int r, int age) { return LevelOfClass(r, ClassOfAge(r, age)); }

struct ChartCase {
  const char* Label;
  const char* Name;
  const char* BirthTyped;
  int BirthMonth, BirthDay, BirthYear;  // as accepted
  const char* MonthTyped;
  int Month, Year;                      // as accepted
  const char* MonthName;
  int Days;
};

void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.Label; }

// Age in days on the 1st of the chart month.
int AgeOnThe1st(const ChartCase& c) {
  chr::sys_days born = chr::year(c.BirthYear) / c.BirthMonth / c.BirthDay;
  chr::sys_days first = chr::year(c.Year) / c.Month / 1;
  return static_cast<int>((first - born).count());
}

// The first day of the month the person is alive, or days + 1.
int FirstLivedDay(const ChartCase& c) {
  int age = AgeOnThe1st(c);
  return age >= 0 ? 1 : std::min(1 - age, c.Days + 1);
}

int Right(const ChartCase& c) { return c.Days * 20 + 6; }

// ---- The expected chart ----

void Text(int colour, int x, int y, const std::string& text) {
  SetColor(colour);
  OutTextXY(x, y, text);
}

void SolidLine(int colour, int x1, int y1, int x2, int y2) {
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(colour);
  Line(x1, y1, x2, y2);
}

void SketchTexts(const ChartCase& c) {
  std::ostringstream birth;
  birth << c.BirthMonth << "/" << c.BirthDay << "/" << c.BirthYear;
  Text(LightBlue, 150, 15, "Calculated for " + std::string(c.Name) + "     (" + birth.str() + ")");
  Text(LightRed, 250, 27, c.MonthName);
  Text(LightRed, 320, 27, std::to_string(c.Year));
  Text(Yellow, 10, 38, "1    3    5    7    9   11   13   15   17   19   21   23   25   27");
  Text(Yellow, 30, 48, "2    4    6    8   10   12   14   16   18   20   22   24   26   28");
  if (c.Days >= 29) Text(Yellow, 560, 38, c.Days == 31 ? "29   31" : "29");
  if (c.Days >= 30) Text(Yellow, 580, 48, "30");
  Text(LightMagenta, 10, 182, "Physical =         Emotional=         Intellect =");
  Text(White, 5, 192, "    DO YOU WANT A PRINT OUT? (Y/N) - Make sure printer is turned on!!");
}

void SketchLines(const ChartCase& c) {
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(White);
  Rectangle(4, Top, Right(c), Bottom);
  SolidLine(Green, 100, 185, 135, 185);
  SolidLine(Red, 252, 185, 287, 185);
  SolidLine(Blue, 414, 185, 449, 185);
  // Dashed from its first end point: 3 off, 5 on.
  for (int x = 5; x <= c.Days * 20 + 5; ++x)
    if ((x - 5) % 8 >= 3) SolidLine(LightGrey, x, MedianY, x, MedianY);
}

// Each curve from the first day lived: a horizontal segment at that day's
// level, then one segment a day to the next day's point.
void SketchCurves(const ChartCase& c) {
  const int age1 = AgeOnThe1st(c), first = FirstLivedDay(c);
  if (first > c.Days) return;
  for (int r = 0; r < RhythmRuleCount; ++r) {
    SetLineStyle(SolidLn, 0, NormWidth);
    SetColor(CurveColour[r]);
    MoveTo(5 + 20 * (first - 1), Level(r, age1 + first - 1));
    for (int d = first; d <= c.Days; ++d) LineTo(5 + 20 * d, Level(r, age1 + d - 1));
  }
}

Frame ExpectedChart(const ChartCase& c) {
  OpenGraphicsDevice();
  SetActivePage(ScratchPage);
  ClearDevice();
  SketchTexts(c);
  SketchLines(c);
  SketchCurves(c);
  return CapturePage(ScratchPage);
}

// ---- The runs ----

// The chart as the print question shows it: the read after the chart month's.
// Each pass reads the name, birth date, chart month, the print answer and the
// closing answer, one line each; the title's line comes first.
Frame ChartFrame(const HeadlessRun& run, std::size_t pass = 0) {
  std::vector<std::size_t> reads = run.Reads();
  std::size_t index = 4 + 5 * pass;
  if (index >= reads.size()) {
    ADD_FAILURE() << "the run never reached the print question";
    return Frame{};
  }
  return run.FrameAt(reads[index]);
}

std::string Keys(const ChartCase& c) { return KeysUpToChart(c.Name, c.BirthTyped, c.MonthTyped); }

int CurvePixels(const Frame& f, int x1, int x2) {
  return f.Count(Green, x1, Top + 1, x2, Bottom - 1) + f.Count(Red, x1, Top + 1, x2, Bottom - 1) +
         f.Count(Blue, x1, Top + 1, x2, Bottom - 1);
}

class ChartScreen : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartScreen, MatchesTheExpectedChart) {
  const ChartCase& c = GetParam();
  HeadlessRun run = RunHeadless(Keys(c));
  EXPECT_EQ(run.ExitCode, 255) << "input ends at the print question";
  EXPECT_EQ(Differences(ChartFrame(run), ExpectedChart(c)), "");
}

// The frame is solid white, by the month's length, and nothing lies right of it.
TEST_P(ChartScreen, FrameByTheMonthsLength) {
  const ChartCase& c = GetParam();
  Frame f = ChartFrame(RunHeadless(Keys(c)));
  ASSERT_EQ(f.Width, 640);
  const int right = Right(c), height = Bottom - Top + 1, width = right - 4 + 1;
  EXPECT_EQ(f.Count(White, 4, Top, 4, Bottom), height) << "left edge";
  EXPECT_EQ(f.Count(White, right, Top, right, Bottom), height) << "right edge at " << right;
  EXPECT_EQ(f.Count(White, 4, Top, right, Top), width) << "top edge";
  EXPECT_EQ(f.Count(White, 4, Bottom, right, Bottom), width) << "bottom edge";
  EXPECT_EQ(f.Lit(right + 1, Top, 639, Bottom), 0) << "nothing right of the frame";
  EXPECT_EQ(f.Lit(0, Top, 3, Bottom), 0) << "nothing left of it";
}

// Dashed light grey from x 5: 3 pixels off, 5 on, wherever no curve crosses.
TEST_P(ChartScreen, DashedMedianLine) {
  const ChartCase& c = GetParam();
  Frame f = ChartFrame(RunHeadless(Keys(c)));
  ASSERT_EQ(f.Width, 640);
  int on = 0;
  for (int x = 5; x < Right(c); ++x) {
    int pixel = f.At(x, MedianY);
    if (pixel == Green || pixel == Red || pixel == Blue) continue;
    bool dash = (x - 5) % 8 >= 3;
    EXPECT_EQ(pixel, dash ? LightGrey : 0) << "x " << x;
    on += dash;
  }
  EXPECT_GT(on, c.Days * 20 * 5 / 8 / 2) << "most of the median line shows";
}

// No segment before the birth date; the first one is horizontal at the
// level of the first day lived, and the curves go on to the month's end.
TEST_P(ChartScreen, CurvesStartAtTheFirstDayLived) {
  const ChartCase& c = GetParam();
  Frame f = ChartFrame(RunHeadless(Keys(c)));
  ASSERT_EQ(f.Width, 640);
  const int first = FirstLivedDay(c), start = 5 + 20 * (first - 1);
  EXPECT_EQ(CurvePixels(f, 0, start - 1), 0) << "nothing drawn before day " << first;
  if (first > c.Days) {
    EXPECT_EQ(CurvePixels(f, 0, 639), 0) << "a month before the birth date has no curves";
    return;
  }
  const int age = AgeOnThe1st(c) + first - 1;
  // The intellectual curve is drawn last and lies one pixel below the physical.
  const int last = 2, lastLevel = Level(last, age);
  EXPECT_EQ(f.Count(CurveColour[last], start, lastLevel, start + 20, lastLevel), 21)
      << "intellectual first segment at " << lastLevel;
  for (int r = 0; r < RhythmRuleCount; ++r)
    EXPECT_EQ(f.At(start, Level(r, age)), CurveColour[r])
        << "the curve of period " << ClassicalPeriod[r] << " starts at its level";
  EXPECT_GT(CurvePixels(f, Right(c) - 20, Right(c) - 1), 0) << "the last day is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Months, ChartScreen,
    ::testing::Values(
        ChartCase{"July1994", "Sample", "11 20 1955", 11, 20, 1955, "7 1994", 7, 1994, "July", 31},
        ChartCase{"June1994", "Sample", "11 20 1955", 11, 20, 1955, "6 1994", 6, 1994, "June", 30},
        ChartCase{"February1994", "Sample", "11 20 1955", 11, 20, 1955, "2 1994", 2, 1994, "Febuary", 28},
        ChartCase{"February1996", "Sample", "11 20 1955", 11, 20, 1955, "2 1996", 2, 1996, "Febuary", 29},
        ChartCase{"TwoDigitYearsShownWithFour", "Sample", "11 20 55", 11, 20, 1955, "9 94", 9, 1994, "September",
                  30},
        ChartCase{"BornInTheChartMonth", "Sample", "11 20 1955", 11, 20, 1955, "11 1955", 11, 1955, "November", 30},
        ChartCase{"BornLateInTheChartMonth", "Ann", "1 28 1960", 1, 28, 1960, "1 1960", 1, 1960, "January", 31},
        ChartCase{"BornOnThe1st", "Ann", "7 1 1994", 7, 1, 1994, "7 1994", 7, 1994, "July", 31},
        ChartCase{"BornOnTheLastDay", "Ann", "7 31 1994", 7, 31, 1994, "7 1994", 7, 1994, "July", 31},
        ChartCase{"MonthBeforeBirth", "Sample", "11 20 1955", 11, 20, 1955, "10 1955", 10, 1955, "October", 31},
        ChartCase{"YearsBeforeBirth", "Sample", "11 20 1955", 11, 20, 1955, "1 1950", 1, 1950, "January", 31},
        ChartCase{"LargestAge", "Old", "1 1 1901", 1, 1, 1901, "12 2600", 12, 2600, "December", 31},
        ChartCase{"LongNameCutAtTheEdge", "Bartholomew Fortescue-Smythe-Winterbottom", "11 20 1955", 11, 20, 1955,
                  "7 1994", 7, 1994, "July", 31}),
    [](const auto& param) { return TestName(param.param.Label); });

// Two charts someone has looked at: a 31-day month with every extra label,
// and a 28-day month with none. The program's frame and the sketch above
// must both be these pictures.
TEST(ChartReviewed, SampleJulyAndFebruary1994) {
  const struct {
    ChartCase chart;
    const char* picture;
  } reviewed[] = {
      {{"", "Sample", "11 20 1955", 11, 20, 1955, "7 1994", 7, 1994, "July", 31}, "chart_sample_july1994.png"},
      {{"", "Sample", "11 20 1955", 11, 20, 1955, "2 1994", 2, 1994, "Febuary", 28}, "chart_sample_february1994.png"},
  };
  for (const auto& [chart, picture] : reviewed) {
    SCOPED_TRACE(picture);
    const Frame expected = ReviewedFrame(picture);
    ASSERT_EQ(expected.Width, 640);
    EXPECT_EQ(Differences(ChartFrame(RunHeadless(Keys(chart))), expected), "") << "the program";
    EXPECT_EQ(Differences(ExpectedChart(chart), expected), "") << "the sketch";
  }
}

// The known date: 14103 days old on 1 July 1994, phases 4, 19 and 12.
TEST(ChartCurves, SampleJuly1994Levels) {
  Frame f = ChartFrame(RunHeadless(KeysUpToChart("Sample", "11 20 1955", "7 1994")));
  ASSERT_EQ(f.Width, 640);
  EXPECT_EQ(f.Count(Green, 5, 75, 25, 75), 21) << "physical day 1: A, horizontal at 75";
  EXPECT_EQ(f.Count(Red, 5, 164, 25, 164), 21) << "emotional day 1: D, horizontal at 164";
  EXPECT_EQ(f.Count(Blue, 5, 76, 25, 76), 21) << "intellectual day 1: A, horizontal at 76";
  // Day d's point at x 5 + 20 d; each level read off the phase table.
  struct Vertex {
    int Day, Colour, Y;
  };
  const Vertex vertices[] = {
      {9, Red, 134},     // emotional 27: C
      {10, Red, 119},    // emotional 0: at the median
      {15, Green, 165},  // physical 18: D
      {16, Blue, 166},   // intellectual 27: D
      {19, Green, 135},  // physical 22: C
      {20, Green, 120},  // physical 0: at the median
      {21, Blue, 136},   // intellectual 32: C
      {22, Blue, 121},   // intellectual 0: at the median
      {31, Green, 120},  // physical 11: at the median
  };
  for (const Vertex& v : vertices)
    EXPECT_EQ(f.At(5 + 20 * v.Day, v.Y), v.Colour) << "day " << v.Day << " at y " << v.Y;
}

// A chart with no curves still leaves the line style solid: the next chart's
// frame and legend samples are whole.
TEST(ChartCurves, AfterAChartWithoutCurvesTheNextIsSolid) {
  const ChartCase july{"", "Sample", "11 20 1955", 11, 20, 1955, "7 1994", 7, 1994, "July", 31};
  HeadlessRun run = RunHeadless(KeysUpToChart("Sample", "11 20 1955", "10 1955") + "n\ny\n" +
                                "Sample\n11 20 1955\n7 1994\n");
  EXPECT_EQ(Differences(ChartFrame(run, 1), ExpectedChart(july)), "");
}

// ---- The print question ----

struct AnswerCase {
  const char* Label;
  const char* Lines;  // typed at the print question
  bool Printed;
  int ChartReads;     // lines read while the chart is shown
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.Label; }

class PrintAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(PrintAnswer, DecidesTheReport) {
  const AnswerCase& c = GetParam();
  HeadlessRun run = RunHeadless(KeysUpToChart("Sample", "11 20 1955", "7 1994") + c.Lines + "n\n");
  EXPECT_EQ(run.ExitCode, 0) << "the closing question took the next line";
  EXPECT_EQ(!run.Printed.empty(), c.Printed) << "report printed";
  std::vector<std::size_t> reads = run.Reads();
  ASSERT_GE(reads.size(), 5u);
  const Frame chart = run.FrameAt(reads[4]);
  int shown = 0;
  for (std::size_t i = 4; i < reads.size() && run.FrameAt(reads[i]).Pixels == chart.Pixels; ++i) ++shown;
  EXPECT_EQ(shown, c.ChartReads) << "the answer leaves the chart page unchanged";
  EXPECT_EQ(reads.size(), 4u + c.ChartReads + 1u) << "then only the closing question";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PrintAnswer,
    ::testing::Values(AnswerCase{"LowerY", "y\n", true, 1}, AnswerCase{"UpperY", "Y\n", true, 1},
                      AnswerCase{"Yes", "yes\n", true, 1}, AnswerCase{"No", "n\n", false, 1},
                      AnswerCase{"BlankThenY", " y\n", false, 1}, AnswerCase{"Other", "x\n", false, 1},
                      AnswerCase{"EmptyLineTakesOneMore", "\ny\n", false, 2}),
    [](const auto& param) { return TestName(param.param.Label); });

}  // namespace
